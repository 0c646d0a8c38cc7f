"""Spoken letters, digits and shapes: assets/manifest/voices.tsv.

Columns: name, role, then one column per language (EN ES FR PT IT RU DE LAT)
holding the text espeak-ng speaks; an empty cell makes no clip. The clip is
voices/<LANG>/<name>.ogg in the generated directory (mono, 44.1 kHz), trimmed
of silence and as loud as the effects.
"""
from __future__ import annotations

import re
import shutil
from functools import partial
from pathlib import Path

from jobs import Context, Job
from manifest import ManifestError, row_error
from sound import audio

# One clear voice per language; LAT is Latin-American Spanish, PT Brazilian Portuguese.
VOICES = {"EN": "en-us", "ES": "es", "FR": "fr-fr", "PT": "pt-br", "IT": "it",
          "RU": "ru", "DE": "de", "LAT": "es-419"}
VARIANT = "Annie"           # a bright female variant without breath noise or echo
WORDS_PER_MINUTE = 130
LONGEST_SECONDS = 2.0
SHORTEST_SPEECH = 0.28      # a vowel said quicker than this is hard for a small child to catch
SOUND_CODE = [Path(audio.__file__)]

_NAME = re.compile(r"[A-Za-z0-9_]+")
# Silence off both ends; the tail threshold is lower so soft final consonants stay.
TRIM = ("silence", "1", "0.005", "-45d", "reverse", "silence", "1", "0.005", "-55d", "reverse")


def write_text(text: str, dst: Path, job=None) -> None:
    dst.parent.mkdir(parents=True, exist_ok=True)
    dst.write_text(text + "\n", encoding="utf-8")


def stretch_short(src: Path, dst: Path, job=None) -> None:
    seconds = audio.measure(audio.read_mono(src))["seconds"]
    if seconds >= SHORTEST_SPEECH:
        shutil.copyfile(src, dst)
        return
    # WSOLA time-stretch keeps the pitch; never more than 2.5 times, or it starts to warble.
    speed = max(0.4, seconds / SHORTEST_SPEECH)
    audio.run(audio.sox_step([str(src), str(dst), "tempo", "-s", f"{speed:.3f}"]))


def check_length(path: Path, job=None) -> None:
    seconds = audio.measure(audio.read_mono(path))["seconds"]
    if seconds >= LONGEST_SECONDS:
        raise ValueError(f"{path.name} lasts {seconds:.2f} s; a spoken clip must stay under "
                         f"{LONGEST_SECONDS:g} s (shorten the text)")


def steps(language: str, text: str, work: Path, output: Path) -> list:
    said, spoken, raw = work / "text.txt", work / "espeak.wav", work / "made.wav"
    trimmed, stretched = work / "trimmed.wav", work / "stretched.wav"
    voice = f"{VOICES[language]}+{VARIANT}"
    return [
        partial(write_text, text, said),
        ["espeak-ng", "-v", voice, "-s", str(WORDS_PER_MINUTE), "-b", "1", "-f", str(said), "-w", str(spoken)],
        audio.sox_step([str(spoken), "-r", str(audio.RATE), str(trimmed), "highpass", "70", *TRIM]),
        partial(stretch_short, trimmed, stretched),
        audio.sox_step([str(stretched), str(raw), "fade", "h", "0.005", "0", "0.03", "pad", "0.03", "0.06"]),
        partial(check_length, raw),
        partial(audio.finish, raw, output, "effect"),
        partial(audio.forget, work),
    ]


def plan(rows: list[dict], ctx: Context) -> list[Job]:
    jobs, errors, seen = [], [], set()
    for row in rows:
        name = row.get("name", "")
        if not _NAME.fullmatch(name):
            errors.append(row_error(row, f"voice name '{name}' must be letters, digits and '_'"))
            continue
        if name in seen:
            errors.append(row_error(row, f"voice '{name}' is listed twice"))
            continue
        seen.add(name)
        unknown = [key for key in row if key not in ("name", "role", *VOICES)]
        if unknown:
            errors.append(row_error(row, f"unknown column(s) {', '.join(unknown)}; languages are {' '.join(VOICES)}"))
            continue
        texts = {language: row.get(language, "") for language in VOICES}
        if not any(texts.values()):
            errors.append(row_error(row, f"voice '{name}' has no text in any language"))
            continue
        for language, text in texts.items():
            if not text:
                continue
            output = ctx.out_dir / "voices" / language / f"{name}.ogg"
            work = ctx.work_dir / "voices" / language / name
            jobs.append(Job(
                output=output,
                inputs=list(SOUND_CODE),
                steps=steps(language, text, work, output),
                label=f"voice {language} {name}",
                signature=f"{VOICES[language]}+{VARIANT}|{WORDS_PER_MINUTE}|{text}|{audio.LEVELS['effect']}",
            ))
    if errors:
        raise ManifestError(errors)
    return jobs
