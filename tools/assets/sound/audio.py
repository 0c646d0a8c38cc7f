"""sox and fluidsynth steps shared by the sound and voice jobs, and our loudness targets."""
from __future__ import annotations

import math
import os
import shutil
import subprocess
from array import array
from dataclasses import dataclass
from pathlib import Path

RATE = 44100
SOUNDFONT = Path("/usr/share/sounds/sf2/FluidR3_GM.sf2")
OGG_QUALITY = "5"


@dataclass(frozen=True)
class Level:
    loudest_window_db: float   # RMS of the loudest 50 ms window, dBFS
    peak_db: float             # sample peak never above this, dBFS


# Effects and voices share one level so a spoken letter is as loud as a chime;
# music sits 10 dB under them so a voice is always heard over it.
LEVELS = {
    "effect": Level(-16.0, -1.0),
    "music": Level(-26.0, -6.0),
}


class ToolError(RuntimeError):
    pass


def need(tool: str) -> str:
    path = shutil.which(tool)
    if not path:
        raise ToolError(f"'{tool}' is not installed; run tools/install-deps.sh")
    return path


def run(argv: list[str], stdin: bytes | None = None) -> bytes:
    need(argv[0])
    done = subprocess.run(argv, input=stdin, capture_output=True)
    if done.returncode != 0:
        raise ToolError(f"{' '.join(map(str, argv))} failed ({done.returncode}): "
                        f"{done.stderr.decode(errors='replace').strip()[-800:]}")
    return done.stdout


def fluidsynth(midi_file: Path, wav: Path, gain: float = 0.5) -> list[str]:
    if not SOUNDFONT.exists():
        raise ToolError(f"{SOUNDFONT} is missing; run tools/install-deps.sh (fluid-soundfont-gm)")
    return ["fluidsynth", "-ni", "-q", "-g", str(gain), "-r", str(RATE), "-O", "float",
            "-F", str(wav), str(SOUNDFONT), str(midi_file)]


WINDOW_SECONDS = 0.05


def measure(samples: array) -> dict[str, float]:
    """Peak, RMS and the RMS of the loudest 50 ms window, in dBFS, and the length in seconds.

    The loudest window is what a listener hears as the loudness of a short sound:
    a click and a long chime normalised to it sound equally present."""
    count = len(samples)
    if not count:
        return {"peak_db": -200.0, "rms_db": -200.0, "window_db": -200.0, "seconds": 0.0}
    running = [0.0]
    total = 0.0
    for value in samples:
        total += value * value
        running.append(total)
    width = min(count, round(WINDOW_SECONDS * RATE))
    hop = max(1, width // 10)
    loudest = max(running[i + width] - running[i] for i in range(0, count - width + 1, hop)) / width
    peak = max(max(samples), -min(samples))
    return {"peak_db": _db(peak), "rms_db": _db(math.sqrt(total / count)),
            "window_db": _db(math.sqrt(loudest)), "seconds": count / RATE}


def _db(amplitude: float) -> float:
    return 20 * math.log10(amplitude) if amplitude > 1e-10 else -200.0


def gain_for(measured: dict[str, float], level: Level) -> float:
    return min(level.loudest_window_db - measured["window_db"], level.peak_db - measured["peak_db"])


def _temporary(dst: Path) -> Path:
    dst.parent.mkdir(parents=True, exist_ok=True)
    return dst.with_name(f".{dst.stem}.part{dst.suffix}")


def finish(src: Path, dst: Path, level_name: str, job=None) -> None:
    """Brings `src` to the loudness of its class and writes the game's file (mono, 44.1 kHz)."""
    measured = measure(read_mono(src))
    if measured["window_db"] < -80:
        raise ToolError(f"{src} is silent; nothing to normalise")
    tmp = _temporary(dst)
    quality = ["-C", OGG_QUALITY] if dst.suffix == ".ogg" else ["-b", "16"]
    run(["sox", "-D", str(src), *quality, str(tmp), "gain", f"{gain_for(measured, LEVELS[level_name]):.2f}"])
    os.replace(tmp, dst)


def sox_step(args: list[str]) -> list[str]:
    return ["sox", "-D", *args]


def read_mono(path: Path) -> array:
    raw = run(["sox", str(path), "-t", "f32", "-r", str(RATE), "-", "channels", "1"])
    samples = array("f")
    samples.frombytes(raw)
    return samples


def write_mono(samples: array, dst: Path) -> None:
    dst.parent.mkdir(parents=True, exist_ok=True)
    run(["sox", "-t", "f32", "-r", str(RATE), "-c", "1", "-", "-e", "floating-point", str(dst)],
        stdin=samples.tobytes())


def fold(samples: array, period: int) -> array:
    """One period of a loop: everything that rings past the end is laid back over the start,
    as it would sound when the loop plays again."""
    out = array("f", samples[:period])
    out.extend([0.0] * (period - len(out)))
    for start in range(period, len(samples), period):
        chunk = samples[start:start + period]
        for i, value in enumerate(chunk):
            out[i] += value
    return out


def crossfade(samples: array, fade: int) -> array:
    """A loop of len(samples) - fade samples whose end blends into the `fade` samples
    that came before its start, so the seam is as smooth as any other point."""
    period = len(samples) - fade
    out = array("f", samples[fade:])
    for i in range(fade):
        w = (i + 1) / (fade + 1)
        out[period - fade + i] = out[period - fade + i] * (1 - w) + samples[i] * w
    return out


def crossfade_loop(rendered: Path, fade: int, dst: Path, job=None) -> None:
    write_mono(crossfade(read_mono(rendered), fade), dst)


def fold_loop(rendered: Path, period: int, dst: Path, job=None) -> None:
    write_mono(fold(read_mono(rendered), period), dst)


def forget(work: Path, job=None) -> None:
    """Drops a finished clip's intermediate renders; a few seconds of float audio each add up."""
    shutil.rmtree(work, ignore_errors=True)


def write_bytes(data: bytes, dst: Path, job=None) -> None:
    dst.parent.mkdir(parents=True, exist_ok=True)
    dst.write_bytes(data)
