"""Our tune files (assets/music/*.tune) and their conversion to MIDI.

A tune file is plain text; "#" after a space or at the start of a line begins a comment:

    tempo 104                 beats per minute
    meter 4                   beats per bar
    part tune marimba vel=90 pan=54
    | E5:1 G5:1 C6:2 | A5:1/2 G5:1/2 E5:1 C5:2 |
    part keys ukulele style=strum octave=4
    | C:4 | F:2 G7:2 |   *2

A part names itself, its instrument (a name of INSTRUMENTS or a drum kit of
DRUM_KITS) and options: vel (0-127), pan (0 left - 127 right), vol, reverb
(send, 0-127), gate (how much of its length a note sounds), octave and style.

Note parts hold tokens PITCH[+PITCH...]:BEATS[@VELOCITY] or r:BEATS (a rest);
a pitch is a note name with octave (C4 is middle C; Cs4, C#4 and Db4 are the
same key) or, in a drum part, a drum name of DRUMS. Chord parts (a part with
style=) hold CHORD:BEATS, e.g. C, Am, G7, Fmaj7, Dm7, Csus4, C/G, voiced within
the octave from C of `octave` and played in the style's pattern: hold, pulse
(every beat), strum (every beat, strings one after another), oompah (bass, chord),
waltz (bass, chord, chord), arp (broken chord in eighths), bass and bass2
(root and fifth every beat or every two beats, in `octave`).
"|" closes a bar, which must hold exactly `meter` beats; a line ending in *N is
played N times. Every part must last the same number of bars.
"""
from __future__ import annotations

from dataclasses import dataclass, field
from fractions import Fraction
import re
from pathlib import Path

from . import midi

TICKS_PER_BEAT = 480

INSTRUMENTS: dict[str, tuple[int, int]] = {  # name -> (bank, program), General MIDI
    "piano": (0, 0), "bright_piano": (0, 1), "celesta": (0, 8), "glockenspiel": (0, 9),
    "music_box": (0, 10), "vibraphone": (0, 11), "marimba": (0, 12), "xylophone": (0, 13),
    "tubular_bells": (0, 14), "accordion": (0, 21), "harmonica": (0, 22),
    "nylon_guitar": (0, 24), "ukulele": (8, 24), "steel_guitar": (0, 25), "mandolin": (16, 25),
    "acoustic_bass": (0, 32), "fingered_bass": (0, 33), "pizzicato": (0, 45), "harp": (0, 46),
    "strings": (0, 48), "tuba": (0, 58), "french_horn": (0, 60), "oboe": (0, 68),
    "bassoon": (0, 70), "clarinet": (0, 71), "piccolo": (0, 72), "flute": (0, 73),
    "recorder": (0, 74), "pan_flute": (0, 75), "whistle": (0, 78), "ocarina": (0, 79),
    "banjo": (0, 105), "kalimba": (0, 108), "steel_drums": (0, 114), "woodblock": (0, 115),
    "sine": (8, 80),
}
DRUM_KITS = {"drums": 0, "drums:room": 8, "drums:jazz": 32, "drums:brush": 40, "drums:orchestra": 48}
DRUMS = {
    "kick": 36, "kick2": 35, "rim": 37, "snare": 38, "clap": 39, "snare2": 40,
    "tom_lo": 45, "hat": 42, "pedalhat": 44, "openhat": 46, "tom_mid": 47, "tom_hi": 50,
    "ride": 51, "ridebell": 53, "tamb": 54, "cowbell": 56, "bongo_hi": 60, "bongo_lo": 61,
    "conga_mute": 62, "conga_hi": 63, "conga_lo": 64, "agogo_hi": 67, "agogo_lo": 68,
    "cabasa": 69, "maracas": 70, "claves": 75, "block_hi": 76, "block_lo": 77,
    "triangle_mute": 80, "triangle": 81, "shaker": 82, "jingle": 83, "belltree": 84,
}
CHORDS = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11),
    "m7": (0, 3, 7, 10), "6": (0, 4, 7, 9), "sus4": (0, 5, 7), "sus2": (0, 2, 7),
    "add9": (0, 4, 7, 14), "dim": (0, 3, 6), "aug": (0, 4, 8),
}
STYLES = ("hold", "pulse", "strum", "oompah", "waltz", "arp", "bass", "bass2")
_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
_COMMENT = re.compile(r"(^|\s)#.*$")  # "#" after a note letter is a sharp, not a comment
_DEFAULTS = {"vel": "80", "pan": "64", "vol": "100", "gate": "0.92", "octave": "4",
             "reverb": "40", "style": ""}


class TuneError(ValueError):
    pass


@dataclass
class Note:
    start: Fraction     # beats from the start of the tune
    length: Fraction    # beats
    key: int            # MIDI key
    velocity: int


@dataclass
class Part:
    name: str
    instrument: str
    options: dict[str, str]
    notes: list[Note] = field(default_factory=list)
    bars: int = 0

    @property
    def is_drums(self) -> bool:
        return self.instrument in DRUM_KITS


@dataclass
class Tune:
    tempo: int          # beats per minute
    meter: int          # beats per bar
    parts: list[Part]

    @property
    def bars(self) -> int:
        return self.parts[0].bars

    @property
    def microseconds_per_beat(self) -> int:
        return round(60_000_000 / self.tempo)

    @property
    def seconds(self) -> float:
        return self.bars * self.meter * self.microseconds_per_beat / 1_000_000


def pitch(name: str, line: int = 0) -> int:
    """MIDI key of a note name: C4 = 60, Cs4 = C#4 = Db4 = 61."""
    if len(name) < 2 or name[0].upper() not in _STEPS:
        raise TuneError(f"line {line}: not a note name: {name!r}")
    step = _STEPS[name[0].upper()]
    rest = name[1:]
    while rest and rest[0] in "s#b":
        step += -1 if rest[0] == "b" else 1
        rest = rest[1:]
    try:
        octave = int(rest)
    except ValueError:
        raise TuneError(f"line {line}: not a note name: {name!r}") from None
    key = (octave + 1) * 12 + step
    if not 0 <= key <= 127:
        raise TuneError(f"line {line}: note out of range: {name!r}")
    return key


def chord(symbol: str, line: int = 0) -> tuple[int, tuple[int, ...], int]:
    """(root pitch class, intervals, bass pitch class) of a chord symbol such as F#m7/C#."""
    body, _, bass = symbol.partition("/")
    if not body or body[0].upper() not in _STEPS:
        raise TuneError(f"line {line}: not a chord: {symbol!r}")
    root = _STEPS[body[0].upper()]
    quality = body[1:]
    if quality[:1] in ("s", "#") and quality[:3] not in ("sus",):
        root, quality = root + 1, quality[1:]
    elif quality[:1] == "b":
        root, quality = root - 1, quality[1:]
    if quality not in CHORDS:
        raise TuneError(f"line {line}: unknown chord quality in {symbol!r}")
    root %= 12
    bass_class = root if not bass else pitch(bass + "0", line) % 12
    return root, CHORDS[quality], bass_class


def _beats(text: str, line: int) -> Fraction:
    try:
        value = Fraction(text)
    except (ValueError, ZeroDivisionError):
        raise TuneError(f"line {line}: not a length in beats: {text!r}") from None
    if value <= 0:
        raise TuneError(f"line {line}: a length must be positive: {text!r}")
    return value


def parse(text: str, source: str = "tune") -> Tune:
    tempo = meter = 0
    parts: list[Part] = []
    for number, raw in enumerate(text.splitlines(), 1):
        line = _COMMENT.sub("", raw).strip()
        if not line:
            continue
        word, _, rest = line.partition(" ")
        if word == "tempo":
            tempo = int(rest)
        elif word == "meter":
            meter = int(rest)
        elif word == "part":
            parts.append(_part_header(rest.split(), number))
        elif not parts:
            raise TuneError(f"{source} line {number}: notes before any part")
        else:
            if not meter:
                raise TuneError(f"{source} line {number}: meter must come before the parts")
            _part_line(parts[-1], line, meter, number)
    if not 40 <= tempo <= 240:
        raise TuneError(f"{source}: tempo missing or out of range")
    if not parts:
        raise TuneError(f"{source}: no parts")
    kits = {part.instrument for part in parts if part.is_drums}
    if len(kits) > 1:
        raise TuneError(f"{source}: drum parts share one channel, so one kit: {', '.join(sorted(kits))}")
    for part in parts:
        if part.bars != parts[0].bars:
            raise TuneError(f"{source}: part {part.name} has {part.bars} bars, "
                            f"{parts[0].name} has {parts[0].bars}")
    return Tune(tempo, meter, parts)


def load(path: Path) -> Tune:
    return parse(path.read_text(encoding="utf-8"), path.name)


def _part_header(words: list[str], line: int) -> Part:
    if len(words) < 2:
        raise TuneError(f"line {line}: a part needs a name and an instrument")
    name, instrument = words[0], words[1]
    if instrument not in INSTRUMENTS and instrument not in DRUM_KITS:
        raise TuneError(f"line {line}: unknown instrument {instrument!r}")
    options = dict(_DEFAULTS)
    for word in words[2:]:
        key, eq, value = word.partition("=")
        if not eq or key not in _DEFAULTS:
            raise TuneError(f"line {line}: unknown part option {word!r}")
        options[key] = value
    if options["style"] and options["style"] not in STYLES:
        raise TuneError(f"line {line}: unknown style {options['style']!r}")
    return Part(name, instrument, options)


def _part_line(part: Part, line: str, meter: int, number: int) -> None:
    repeat = 1
    words = line.split()
    if words[-1].startswith("*"):
        repeat = int(words.pop()[1:])
    bars: list[list[str]] = []
    current: list[str] = []
    for word in words:
        for piece in word.replace("|", " | ").split():
            if piece == "|":
                if current:
                    bars.append(current)
                current = []
            else:
                current.append(piece)
    if current:
        raise TuneError(f"line {number}: a bar is not closed with '|'")
    for _ in range(repeat):
        for bar in bars:
            _bar(part, bar, meter, number)


def _bar(part: Part, tokens: list[str], meter: int, number: int) -> None:
    start = Fraction(part.bars * meter)
    at = Fraction(0)
    for token in tokens:
        what, colon, length_text = token.partition(":")
        if not colon:
            raise TuneError(f"line {number}: {token!r} needs ':' and a length in beats")
        velocity = None
        if "@" in length_text:
            length_text, _, vel_text = length_text.partition("@")
            velocity = int(vel_text)
        length = _beats(length_text, number)
        if what != "r":
            if part.options["style"]:
                _chord_notes(part, what, start + at, length, velocity, meter, number)
            else:
                for name in what.split("+"):
                    key = DRUMS.get(name) if part.is_drums else None
                    if key is None:
                        key = pitch(name, number)
                    part.notes.append(Note(start + at, length, key,
                                           velocity or _accent(part, at, meter)))
        at += length
    if at != meter:
        raise TuneError(f"line {number}: bar {part.bars + 1} of part {part.name} "
                        f"holds {at} beats, the meter is {meter}")
    part.bars += 1


def _accent(part: Part, at_in_bar: Fraction, meter: int) -> int:
    # A little life in the playing: a stronger first beat, lighter off-beats.
    base = int(part.options["vel"])
    if at_in_bar == 0:
        base += 8
    elif at_in_bar.denominator != 1:
        base -= 8
    elif meter % 2 == 0 and at_in_bar % 2 == 1:
        base -= 4
    return max(1, min(127, base))


def _window(pitch_class: int, octave: int) -> int:
    return (octave + 1) * 12 + pitch_class % 12


def _chord_notes(part: Part, symbol: str, start: Fraction, length: Fraction,
                 velocity: int | None, meter: int, number: int) -> None:
    root, intervals, bass = chord(symbol, number)
    octave = int(part.options["octave"])
    # Every chord voiced inside one octave window from C, so changes move by small steps.
    low = (octave + 1) * 12
    tones = sorted(low + (root + i - low) % 12 + (12 if i >= 12 else 0) for i in intervals)
    style = part.options["style"]

    def vel(at: Fraction) -> int:
        return velocity or _accent(part, (start + at) % meter, meter)

    def add(at: Fraction, dur: Fraction, key: int, v: int) -> None:
        part.notes.append(Note(start + at, dur, key, max(1, min(127, v))))

    one, half = Fraction(1), Fraction(1, 2)
    if style == "hold":
        for key in tones:
            add(Fraction(0), length, key, vel(Fraction(0)))
    elif style in ("pulse", "strum"):
        at = Fraction(0)
        while at < length:
            dur = min(one, length - at)
            for i, key in enumerate(tones):
                offset = Fraction(i, 32) if style == "strum" else Fraction(0)
                add(at + offset, dur - offset, key, vel(at) - (4 * i if style == "strum" else 0))
            at += dur
    elif style in ("oompah", "waltz"):
        beats_per_bass = 2 if style == "oompah" else 3
        at = Fraction(0)
        while at < length:
            dur = min(one, length - at)
            if int(at) % beats_per_bass == 0:
                add(at, dur, _window(bass, octave - 1), vel(at) + 6)
            else:
                for key in tones:
                    add(at, dur, key, vel(at) - 6)
            at += dur
    elif style == "arp":
        cycle = tones + [tones[0] + 12] + tones[1:][::-1]
        at, i = Fraction(0), 0
        while at < length:
            dur = min(half, length - at)
            add(at, dur, cycle[i % len(cycle)], vel(at))
            at, i = at + dur, i + 1
    else:  # bass, bass2
        step = one if style == "bass" else Fraction(2)
        base = _window(bass, octave)
        at, i = Fraction(0), 0
        while at < length:
            dur = min(step, length - at)
            add(at, dur, base if i % 2 == 0 else base + 7, vel(at))
            at, i = at + dur, i + 1


def to_midi(tune: Tune, tail_beats: int = 0) -> bytes:
    """One pass of the tune; `tail_beats` of silence after it let the last notes ring out."""
    events = [midi.tempo(0, tune.microseconds_per_beat)]
    channels = iter([c for c in range(16) if c != 9])
    for part in tune.parts:
        opts = part.options
        if part.is_drums:
            channel = 9
            events.append(midi.program(0, channel, DRUM_KITS[part.instrument]))
        else:
            try:
                channel = next(channels)
            except StopIteration:
                raise TuneError("too many parts") from None
            bank, prog = INSTRUMENTS[part.instrument]
            events.append(midi.control(0, channel, 0, bank))
            events.append(midi.program(0, channel, prog))
        events.append(midi.control(0, channel, 7, int(opts["vol"])))
        events.append(midi.control(0, channel, 10, int(opts["pan"])))
        events.append(midi.control(0, channel, 91, int(opts["reverb"])))
        events.append(midi.control(0, channel, 93, 0))
        gate = Fraction(opts["gate"])
        for note in part.notes:
            on = round(note.start * TICKS_PER_BEAT)
            sounding = Fraction(1, 4) if part.is_drums else note.length * gate
            off = max(on + 1, round((note.start + sounding) * TICKS_PER_BEAT))
            events.append(midi.note_on(on, channel, note.key, note.velocity))
            events.append(midi.note_off(off, channel, note.key))
    end = (tune.bars * tune.meter + tail_beats) * TICKS_PER_BEAT
    events.append(midi.Event(end, b"\xff\x01\x00"))  # empty text event marks the end
    return midi.encode(events, TICKS_PER_BEAT)


def note_midi(key: int, seconds: float, velocity: int = 90, instrument: str = "piano") -> bytes:
    """A single key held for `seconds` at 60 beats per minute (one beat = one second)."""
    bank, prog = INSTRUMENTS[instrument]
    hold = round(seconds * TICKS_PER_BEAT)
    events = [midi.tempo(0, 1_000_000), midi.control(0, 0, 0, bank), midi.program(0, 0, prog),
              midi.control(0, 0, 91, 30), midi.control(0, 0, 93, 0),
              midi.note_on(0, 0, key, velocity), midi.note_off(hold, 0, key)]
    return midi.encode(events, TICKS_PER_BEAT)


def transposed(tune: Tune, semitones: int) -> Tune:
    if not semitones:
        return tune
    parts = []
    for part in tune.parts:
        shift = 0 if part.is_drums else semitones
        notes = [Note(n.start, n.length, n.key + shift, n.velocity) for n in part.notes]
        if any(not 0 <= n.key <= 127 for n in notes):
            raise TuneError(f"part {part.name} leaves the MIDI range when moved by {semitones}")
        parts.append(Part(part.name, part.instrument, part.options, notes, part.bars))
    return Tune(tune.tempo, tune.meter, parts)
