"""Applause and a cheering crowd, built from many small seeded sources.

sox has no way to scatter hundreds of short claps or to sing a vowel, so these
two textures are summed here and then filtered and reverberated by sox.
"""
from __future__ import annotations

import math
import random
import sys
import wave
from array import array
from pathlib import Path

RATE = 22050


class Resonator:
    """Two-pole band-pass (constant peak gain) for clap bodies and vowel formants."""

    def __init__(self, freq: float, q: float):
        self.q = q
        self.tune(freq)
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def tune(self, freq: float) -> None:
        w = 2 * math.pi * freq / RATE
        alpha = math.sin(w) / (2 * self.q)
        a0 = 1 + alpha
        self.b0, self.b2 = alpha / a0, -alpha / a0
        self.a1, self.a2 = -2 * math.cos(w) / a0, (1 - alpha) / a0

    def __call__(self, x: float) -> float:
        y = self.b0 * x + self.b2 * self.x2 - self.a1 * self.y1 - self.a2 * self.y2
        self.x2, self.x1, self.y2, self.y1 = self.x1, x, self.y1, y
        return y


def _envelope(t: float, length: float, attack: float, release: float) -> float:
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def applause(seconds: float, claps_per_second: float, seed: int) -> array:
    rng = random.Random(seed)
    out = array("f", [0.0]) * int(seconds * RATE)
    # A crowd starts together and thins out towards the end.
    t = 0.0
    while t < seconds - 0.05:
        density = claps_per_second * _envelope(t, seconds, 0.12, seconds * 0.55)
        t += rng.expovariate(max(density, 4.0))
        start = int(t * RATE)
        body = Resonator(rng.uniform(700, 2200), rng.uniform(1.2, 2.5))
        gain = rng.uniform(0.3, 1.0) * _envelope(t, seconds, 0.12, seconds * 0.55)
        decay = rng.uniform(0.002, 0.005)
        for i in range(min(int(0.03 * RATE), len(out) - start)):
            x = rng.uniform(-1, 1) * math.exp(-i / RATE / decay)
            out[start + i] += gain * body(x)
    return out


def _yay(t: float, length: float) -> tuple[float, float]:
    """First two formants (Hz) of "yaaay": from /j/ open to /a/, closing to /i/ at the end."""
    opening = min(t / 0.15, 1.0)
    closing = max(0.0, 1 - (length - t) / 0.3)
    f1 = 300 + 450 * opening - 250 * closing
    f2 = 2200 - 900 * opening + 800 * closing
    return f1, f2


def cheer(seconds: float, voices: int, seed: int) -> array:
    """A small crowd singing a rising "yaaay"."""
    rng = random.Random(seed)
    out = array("f", [0.0]) * int(seconds * RATE)
    for _ in range(voices):
        f0 = rng.uniform(240, 460)
        start = rng.uniform(0.0, 0.2)
        length = rng.uniform(0.7, seconds - start - 0.05)
        rate = rng.uniform(4.5, 6.5)
        size = rng.uniform(0.9, 1.15)     # smaller people, higher formants
        f1, f2 = Resonator(700, 5), Resonator(1800, 8)
        gain = rng.uniform(0.5, 1.0)
        phase = 0.0
        first = int(start * RATE)
        for i in range(int(length * RATE)):
            t = i / RATE
            if i % 64 == 0:
                low, high = _yay(t, length)
                f1.tune(low * size)
                f2.tune(high * size)
            glide = 1 + 0.25 * min(t / 0.25, 1) - 0.08 * max(t - 0.5, 0)
            vibrato = 1 + 0.025 * math.sin(2 * math.pi * rate * t)
            phase = (phase + f0 * glide * vibrato / RATE) % 1.0
            source = 2 * phase - 1      # a bright buzz that the formants shape into a vowel
            value = f1(source) + 0.5 * f2(source)
            out[first + i] += gain * value * _envelope(t, length, 0.06, 0.35)
    return out


def write_wav(samples: array, dst: Path) -> None:
    peak = max(1e-9, max(abs(v) for v in samples))
    scale = 0.8 * 32767 / peak
    pcm = array("h", (int(v * scale) for v in samples))
    if sys.byteorder == "big":
        pcm.byteswap()
    dst.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(dst), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(pcm.tobytes())


def make(kind: str, seconds: float, density: float, seed: int, dst: Path, job=None) -> None:
    samples = applause(seconds, density, seed) if kind == "applause" else cheer(seconds, int(density), seed)
    write_wav(samples, dst)
