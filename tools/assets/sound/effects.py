"""Recipes of the synthesised effects.

An effect is a mix of layers; each layer is a sox synth line, a crowd texture
(crowd.py) or one of our tune files rendered by fluidsynth, placed at a delay.
Every effect is kept soft: sine and noise sources, low-passed, short fades, so
nothing a child hears clicks or hisses.
"""
from __future__ import annotations

from dataclasses import dataclass, field
from functools import partial
from pathlib import Path

from . import audio, crowd, tunes


@dataclass(frozen=True)
class Layer:
    kind: str                       # "sox", "crowd" or "tune"
    args: tuple = ()                # sox synth arguments / crowd parameters / tune file in assets/music
    volume: float = 1.0
    delay: float = 0.0              # seconds


@dataclass(frozen=True)
class Recipe:
    layers: tuple[Layer, ...]
    post: tuple[str, ...] = field(default=())
    loop: bool = False              # plays on repeat: no fade at the end, the length is exact
    crossfade: float = 0.0          # loops of noise: seconds of the pre-roll blended into the end


def sox(*args: str, volume: float = 1.0, delay: float = 0.0) -> Layer:
    return Layer("sox", tuple(args), volume, delay)


def tune(path: str, volume: float = 1.0, delay: float = 0.0) -> Layer:
    return Layer("tune", (path,), volume, delay)


def texture(kind: str, seconds: float, density: float, seed: int,
            volume: float = 1.0, delay: float = 0.0) -> Layer:
    return Layer("crowd", (kind, seconds, density, seed), volume, delay)


def tok(freq: float, seconds: float = 0.04, volume: float = 1.0, delay: float = 0.0) -> Layer:
    """A short wooden knock: a sine that dies away at once."""
    s = f"{seconds:g}"
    return sox("synth", s, "sine", f"{freq:g}", "fade", "l", "0", s, f"{seconds * 0.95:g}",
               volume=volume, delay=delay)


def _cheer(seed: int, arp: str) -> Recipe:
    return Recipe((
        texture("cheer", 1.7, 12, seed),
        sox("synth", "1.6", "pinknoise", "sinc", "400-3500", "fade", "q", "0.15", "1.6", "0.9",
            volume=0.25),
        texture("applause", 1.8, 120, seed + 10, volume=0.5, delay=0.1),
        tune(arp, volume=0.9),
    ), ("lowpass", "7000", "reverb", "25", "50", "70"))


def _applause(seed: int, seconds: float) -> Recipe:
    return Recipe((texture("applause", seconds, 170, seed),
                   texture("applause", seconds, 90, seed + 1, volume=0.6, delay=0.05)),
                  ("lowpass", "6500", "highpass", "250", "reverb", "30", "50", "80"))


RECIPES: dict[str, Recipe] = {
    "click": Recipe((tok(1320, 0.045), tok(660, 0.06, 0.6),
                     sox("synth", "0.008", "pinknoise", "lowpass", "3000", "fade", "l", "0", "0.008", "0.007",
                         volume=0.3)), ("lowpass", "5000", "pad", "0", "0.02")),
    "tick": Recipe((tok(1900, 0.025), tok(950, 0.03, 0.4)), ("lowpass", "5000", "pad", "0", "0.02")),
    "ticking": Recipe((tok(1800, 0.03), tok(1200, 0.03, 0.9, delay=0.5)),
                      ("lowpass", "5000", "pad", "0", "1", "trim", "0", "1.0"), loop=True),
    "select": Recipe((sox("synth", "0.07", "sine", "700-1050", "fade", "q", "0.005", "0.07", "0.05"),),
                     ("pad", "0", "0.02",)),
    "pop": Recipe((sox("synth", "0.06", "sine", "350-1100", "fade", "q", "0.002", "0.06", "0.045"),
                   sox("synth", "0.01", "pinknoise", "lowpass", "2500", "fade", "l", "0", "0.01", "0.009",
                       volume=0.4)), ("pad", "0", "0.03")),
    "balloon_pop": Recipe((
        sox("synth", "0.18", "pinknoise", "lowpass", "3500", "highpass", "150", "fade", "l", "0", "0.18", "0.17"),
        sox("synth", "0.12", "sine", "140-55", "fade", "l", "0", "0.12", "0.11", volume=0.8),
        sox("synth", "0.06", "sine", "400-1200", "fade", "q", "0.002", "0.06", "0.05", volume=0.5)),
        ("reverb", "20", "50", "50", "pad", "0", "0.05")),
    "whoosh": Recipe((sox("synth", "0.5", "pinknoise", "sinc", "250-2500", "fade", "q", "0.25", "0.5", "0.25"),
                      sox("synth", "0.5", "brownnoise", "lowpass", "600", "highpass", "50", "fade", "q", "0.3", "0.5", "0.2",
                          volume=0.6)), ()),
    "slice": Recipe((sox("synth", "0.18", "pinknoise", "sinc", "1000-5000", "fade", "q", "0.06", "0.18", "0.11"),),
                    ("pad", "0", "0.02")),
    "flip": Recipe((sox("synth", "0.07", "pinknoise", "sinc", "800-4500", "fade", "q", "0.01", "0.07", "0.055"),
                    tok(900, 0.03, 0.5, delay=0.045)), ("pad", "0", "0.02")),
    "ball_bump": Recipe((sox("synth", "0.14", "sine", "180-60", "fade", "l", "0.002", "0.14", "0.13"),
                         sox("synth", "0.015", "pinknoise", "lowpass", "1500", "fade", "l", "0", "0.015", "0.014",
                             volume=0.5)), ("pad", "0", "0.02")),
    "ball_roll": Recipe((sox("synth", "1.2", "brownnoise", "lowpass", "500", "highpass", "50", "tremolo", "14", "60",
                             "fade", "q", "0.15", "1.2", "0.3"),), ()),
    "eraser": Recipe((sox("synth", "0.6", "pinknoise", "sinc", "600-3000", "tremolo", "16", "80",
                          "fade", "q", "0.05", "0.6", "0.15"),), ()),
    "pencil": Recipe((sox("synth", "0.5", "pinknoise", "sinc", "1200-4500", "tremolo", "24", "70",
                          "fade", "q", "0.03", "0.5", "0.1"),), ()),
    "pencil_fall": Recipe((tok(1100, 0.05), tok(700, 0.05, 0.8), tok(1250, 0.04, 0.55, delay=0.13),
                           tok(800, 0.04, 0.35, delay=0.21), tok(1150, 0.03, 0.2, delay=0.26)),
                          ("lowpass", "5000", "pad", "0", "0.03")),
    "spray": Recipe((sox("synth", "1.3", "pinknoise", "sinc", "900-5000"),), ("trim", "0.05", "1.1"), loop=True,
                    crossfade=0.1),
    "shuffle": Recipe(tuple(tok(1000 + 300 * (i % 2), 0.03, 1 - 0.08 * i, delay=0.065 * i) for i in range(8))
                      + (sox("synth", "0.6", "pinknoise", "sinc", "500-3000", "fade", "q", "0.1", "0.6", "0.3",
                             volume=0.3),), ("lowpass", "5000", "pad", "0", "0.03")),
    "splash": Recipe((sox("synth", "0.4", "pinknoise", "lowpass", "1800", "fade", "l", "0.005", "0.4", "0.38"),
                      sox("synth", "0.05", "sine", "500-1400", "fade", "q", "0.002", "0.05", "0.04",
                          volume=0.6, delay=0.05),
                      sox("synth", "0.05", "sine", "700-1800", "fade", "q", "0.002", "0.05", "0.04",
                          volume=0.5, delay=0.12),
                      sox("synth", "0.05", "sine", "600-1500", "fade", "q", "0.002", "0.05", "0.04",
                          volume=0.4, delay=0.2)), ("pad", "0", "0.03")),
    "poof": Recipe((sox("synth", "0.7", "brownnoise", "lowpass", "700", "highpass", "50", "fade", "l", "0.01", "0.7", "0.65"),
                    sox("synth", "0.3", "sine", "90-40", "fade", "l", "0.005", "0.3", "0.29", volume=0.8)),
                   ("reverb", "30", "50", "60")),
    "pick": Recipe((sox("synth", "0.08", "sine", "500-800", "fade", "q", "0.005", "0.08", "0.06"),
                    tok(1000, 0.02, 0.3)), ("pad", "0", "0.02")),
    "drop": Recipe((sox("synth", "0.09", "sine", "700-420", "fade", "q", "0.005", "0.09", "0.07"),
                    tok(500, 0.04, 0.5, delay=0.06)), ("pad", "0", "0.02")),
    "boop": Recipe((sox("synth", "0.32", "sine", "262-208", "fade", "h", "0.02", "0.32", "0.24"),
                    sox("synth", "0.32", "sine", "131-104", "fade", "h", "0.02", "0.32", "0.24", volume=0.35)),
                   ("lowpass", "1500", "pad", "0", "0.03")),
    "cheer_1": _cheer(101, "sfx/arp_up.tune"),
    "cheer_2": _cheer(202, "sfx/arp_sparkle.tune"),
    "cheer_3": _cheer(303, "sfx/arp_bounce.tune"),
    "applause_1": _applause(404, 2.6),
    "applause_2": _applause(505, 1.8),
}


def _layer_steps(layer: Layer, base: Path, assets: Path) -> tuple[list, list[Path]]:
    out = base.with_suffix(".wav")
    place = ["pad", f"{layer.delay:g}"] if layer.delay else []
    if layer.kind == "sox":
        return [audio.sox_step(["-n", "-r", str(audio.RATE), "-c", "1", "-b", "24", str(out),
                                *layer.args, *place])], []
    if layer.kind == "crowd":
        raw = base.with_name(base.name + "_raw.wav")
        return [partial(crowd.make, *layer.args, raw),
                audio.sox_step([str(raw), "-r", str(audio.RATE), "-b", "24", str(out), *place])], []
    source = assets / "music" / layer.args[0]
    tune_seconds = tunes.load(source).seconds
    mid, rendered = base.with_suffix(".mid"), base.with_name(base.name + "_fs.wav")
    trimmed = base.with_name(base.name + "_trimmed.wav")
    # Bells would ring for seconds: the layer lasts one second past its last beat.
    return [partial(render_tune_midi, source, mid), audio.fluidsynth(mid, rendered),
            audio.sox_step([str(rendered), "-b", "24", str(trimmed), "channels", "1", *LEAD_IN,
                            "trim", "0", f"{tune_seconds + 1.0:g}"]),
            audio.sox_step([str(trimmed), str(out), "fade", "h", "0", "0", "0.3", *place])], [source]


LEAD_IN = ("silence", "1", "0.0005", "-70d")   # fluidsynth's leading silence off, to the sample
SOFT_END = ("fade", "h", "0", "0", "0.015")


def render_tune_midi(source: Path, dst: Path, job=None) -> None:
    audio.write_bytes(tunes.to_midi(tunes.load(source), tail_beats=4), dst)


def steps(name: str, work: Path, raw: Path, assets: Path) -> tuple[list, list[Path]]:
    """Steps that build the effect `name` into the wav `raw`, and the authored files they read."""
    recipe = RECIPES[name]
    all_steps: list = []
    inputs: list[Path] = []
    mix: list[str] = []
    for i, layer in enumerate(recipe.layers):
        layer_steps, layer_inputs = _layer_steps(layer, work / f"{name}_layer{i}", assets)
        all_steps += layer_steps
        inputs += layer_inputs
        # Scaled by the number of layers so the sum cannot clip; the level is set afterwards.
        volume = layer.volume / len(recipe.layers)
        mix += ["-v", f"{volume:g}", str((work / f"{name}_layer{i}").with_suffix(".wav"))]
    combine = ["-m"] if len(recipe.layers) > 1 else []
    if recipe.loop and recipe.crossfade > 0:
        # Noise has no quiet point to cut at: the end fades into what came just before the start.
        rolled = work / f"{name}_preroll.wav"
        all_steps.append(audio.sox_step([*combine, *mix, str(rolled), *recipe.post]))
        all_steps.append(partial(audio.crossfade_loop, rolled, round(recipe.crossfade * audio.RATE), raw))
    elif recipe.loop:
        all_steps.append(audio.sox_step([*combine, *mix, str(raw), *recipe.post]))
    else:
        # sox misjudges the length of a mix of unequal inputs, so the end fade is a pass of its own.
        mixed = work / f"{name}_mixed.wav"
        all_steps.append(audio.sox_step([*combine, *mix, str(mixed), *recipe.post]))
        all_steps.append(audio.sox_step([str(mixed), str(raw), *SOFT_END]))
    return all_steps, inputs
