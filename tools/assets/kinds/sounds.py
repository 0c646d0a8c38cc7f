"""Sounds the scenes play: assets/manifest/sounds.tsv.

Columns: name, role, recipe, source, level. The clip is sounds/<name>.ogg in the
generated directory (mono, 44.1 kHz).

    recipe  source                      what is made
    piano   a note name (C4, Cs4)       one grand-piano key, 1.5 s with its natural decay
    loop    a tune file [+semitones]    a seamless music loop of one pass of the tune
    jingle  a tune file [+semitones]    a short tune that rings out and fades (at most 3 s)
    tune    a tune file [+semitones]    a musical effect, played once
    synth   an effect of sound/effects  a synthesised effect
Tune files live in assets/music/. level is "effect" (effects, voices, piano, jingles)
or "music" (the loops, quieter); empty means music for loops, effect otherwise.
"""
from __future__ import annotations

import re
from functools import partial
from pathlib import Path

from jobs import Context, Job
from manifest import ManifestError, row_error
from sound import audio, effects, tunes

SOUND_CODE = [Path(audio.__file__), Path(tunes.__file__), Path(effects.__file__),
              Path(effects.crowd.__file__), Path(tunes.midi.__file__)]
PIANO_SECONDS = 1.5
JINGLE_SECONDS = 3.0
EFFECT_RING = 1.2
LOOP_TAIL_BEATS = 8     # long enough for every ringing note and the reverb to die out

_NAME = re.compile(r"[A-Za-z0-9_]+(/[A-Za-z0-9_]+)*")
LEAD_IN = ("silence", "1", "0.0005", "-70d")
TAIL_OUT = ("reverse", "silence", "1", "0.01", "-60d", "reverse")


def make_dirs(path: Path, job=None) -> None:
    path.mkdir(parents=True, exist_ok=True)


def _tune(source: str, ctx: Context) -> tuple[tunes.Tune, Path]:
    """A source is a tune file in assets/music, optionally moved by semitones: "sfx/chime.tune +2"."""
    file_name, _, shift = source.partition(" ")
    path = ctx.assets_dir / "music" / file_name
    semitones = int(shift) if shift.strip() else 0
    return tunes.transposed(tunes.load(path), semitones), path


def _piano(source: str, work: Path, raw: Path, ctx: Context) -> tuple[list, list[Path]]:
    key = tunes.pitch(source)
    mid, rendered = work / "note.mid", work / "fluidsynth.wav"
    fade = ["fade", "h", "0", f"{PIANO_SECONDS:g}", "0.4"]
    return [partial(audio.write_bytes, tunes.note_midi(key, 1.2), mid),
            audio.fluidsynth(mid, rendered),
            audio.sox_step([str(rendered), str(raw), "channels", "1", *LEAD_IN,
                            "trim", "0", f"{PIANO_SECONDS:g}", *fade])], []


def _loop(source: str, work: Path, raw: Path, ctx: Context) -> tuple[list, list[Path]]:
    tune, path = _tune(source, ctx)
    mid, rendered = work / "tune.mid", work / "fluidsynth.wav"
    period = round(tune.seconds * audio.RATE)
    return [partial(audio.write_bytes, tunes.to_midi(tune, LOOP_TAIL_BEATS), mid),
            audio.fluidsynth(mid, rendered, gain=0.4),
            partial(audio.fold_loop, rendered, period, raw)], [path]


def _once(source: str, work: Path, raw: Path, ctx: Context, longest: float | None) -> tuple[list, list[Path]]:
    tune, path = _tune(source, ctx)
    mid, rendered, trimmed = work / "tune.mid", work / "fluidsynth.wav", work / "trimmed.wav"
    # An effect may ring a little past its last note, never on and on.
    cut = ["trim", "0", f"{longest or tune.seconds + EFFECT_RING:g}"]
    fade = ["fade", "h", "0", "0", "0.35"]
    # sox cannot fade towards an end it only finds while trimming, hence two passes.
    return [partial(audio.write_bytes, tunes.to_midi(tune, 4), mid),
            audio.fluidsynth(mid, rendered, gain=0.4),
            audio.sox_step([str(rendered), str(trimmed), "channels", "1", *LEAD_IN, *cut, *TAIL_OUT]),
            audio.sox_step([str(trimmed), str(raw), *fade])], [path]


def _synth(source: str, work: Path, raw: Path, ctx: Context) -> tuple[list, list[Path]]:
    if source not in effects.RECIPES:
        raise ValueError(f"no effect recipe '{source}' in tools/assets/sound/effects.py")
    return effects.steps(source, work, raw, ctx.assets_dir)


RECIPES = {
    "piano": _piano,
    "loop": _loop,
    "jingle": partial(_once, longest=JINGLE_SECONDS),
    "tune": partial(_once, longest=None),
    "synth": _synth,
}


def plan(rows: list[dict], ctx: Context) -> list[Job]:
    jobs, errors, seen = [], [], set()
    for row in rows:
        name, recipe, source = row.get("name", ""), row.get("recipe", ""), row.get("source", "")
        level = row.get("level", "") or ("music" if recipe == "loop" else "effect")
        if not _NAME.fullmatch(name):
            errors.append(row_error(row, f"sound name '{name}' must be letters, digits, '_' and '/'"))
            continue
        if name in seen:
            errors.append(row_error(row, f"sound '{name}' is listed twice"))
            continue
        seen.add(name)
        if recipe not in RECIPES:
            errors.append(row_error(row, f"unknown recipe '{recipe}' (one of {', '.join(RECIPES)})"))
            continue
        if level not in audio.LEVELS:
            errors.append(row_error(row, f"unknown level '{level}' (one of {', '.join(audio.LEVELS)})"))
            continue
        work = ctx.work_dir / "sounds" / name
        raw = work / "made.wav"
        try:
            steps, inputs = RECIPES[recipe](source, work, raw, ctx)
        except (ValueError, OSError) as error:
            errors.append(row_error(row, f"sound '{name}': {error}"))
            continue
        output = ctx.out_dir / "sounds" / f"{name}.ogg"
        jobs.append(Job(
            output=output,
            inputs=[*inputs, *SOUND_CODE],
            steps=[partial(make_dirs, work), *steps, partial(audio.finish, raw, output, level),
                   partial(audio.forget, work)],
            label=f"sound {name}",
            signature=f"{recipe}|{source}|{level}|{audio.LEVELS[level]}",
        ))
    if errors:
        raise ManifestError(errors)
    return jobs
