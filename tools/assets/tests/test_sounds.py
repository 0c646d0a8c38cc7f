"""Sounds, music and voices: the tune format, the manifests, and what the pipeline made.

The checks on made files read CLOUDHOP_ASSET_DIR (the generated directory) and
listen by measuring: loudness, brightness, length, pitch and loop seams.
"""
from __future__ import annotations

import concurrent.futures
import importlib.util
import math
import os
import subprocess
import sys
import tempfile
import unittest
from array import array
from pathlib import Path

sys.dont_write_bytecode = True
TOOLS = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TOOLS))

from jobs import Context  # noqa: E402
from manifest import ManifestError, read_manifest  # noqa: E402
from sound import audio, midi, tunes  # noqa: E402

SOURCE_ROOT = Path(os.environ.get("CLOUDHOP_SOURCE_ROOT", TOOLS.parents[1]))
MANIFESTS = SOURCE_ROOT / "assets" / "manifest"


def load_kind(name: str):
    spec = importlib.util.spec_from_file_location(f"kind_{name}", TOOLS / "kinds" / f"{name}.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


sounds_kind = load_kind("sounds")
voices_kind = load_kind("voices")


def context(root: Path) -> Context:
    return Context(source_root=SOURCE_ROOT, assets_dir=SOURCE_ROOT / "assets", out_dir=root / "out",
                   work_dir=root / "work", node_modules=root / "node_modules")


def rows_of(kind: str):
    return read_manifest(MANIFESTS / f"{kind}.tsv", f"{kind}.tsv")


def tune_text(*body: str, tempo: int = 100, meter: int = 4) -> str:
    return "\n".join([f"tempo {tempo}", f"meter {meter}", *body])


# ---------------------------------------------------------------- tune files and MIDI

class TuneFormat(unittest.TestCase):
    def test_note_names(self):
        cases = {"C4": 60, "Cs4": 61, "C#4": 61, "Db4": 61, "B3": 59, "A4": 69, "Bb5": 82, "C6": 84, "Fs5": 78}
        for name, key in cases.items():
            with self.subTest(name=name):
                self.assertEqual(tunes.pitch(name), key)
        for bad in ["H4", "C", "Cx4", "4C", "G99"]:
            with self.subTest(bad=bad), self.assertRaises(tunes.TuneError):
                tunes.pitch(bad)

    def test_chord_symbols(self):
        cases = {
            "C": (0, (0, 4, 7), 0), "Am": (9, (0, 3, 7), 9), "G7": (7, (0, 4, 7, 10), 7),
            "Bb": (10, (0, 4, 7), 10), "F#m7/C#": (6, (0, 3, 7, 10), 1), "Cs": (1, (0, 4, 7), 1),
            "Csus4": (0, (0, 5, 7), 0),       # "sus" is a quality, not a sharp
            "Cb": (11, (0, 4, 7), 11),
        }
        for symbol, expected in cases.items():
            with self.subTest(symbol=symbol):
                self.assertEqual(tunes.chord(symbol), expected)
        for bad in ["X", "Cmaj9", ""]:
            with self.subTest(bad=bad), self.assertRaises(tunes.TuneError):
                tunes.chord(bad)

    def test_notes_land_on_their_beats(self):
        tune = tunes.parse(tune_text(
            "part a marimba vel=80  # a comment after a space",
            "| C5:1 r:1/2 E5+G5:1/2 C#6:2@100 | *2"))
        notes = [(n.start, n.length, n.key) for n in tune.parts[0].notes]
        self.assertEqual(tune.bars, 2)
        self.assertEqual(notes[:4], [(0, 1, 72), (1.5, 0.5, 76), (1.5, 0.5, 79), (2, 2, 85)])
        self.assertEqual(notes[4][0], 4)                       # the repeat starts the next bar
        self.assertEqual(tune.parts[0].notes[3].velocity, 100)
        self.assertAlmostEqual(tune.seconds, 8 * 0.6)

    def test_chord_styles_fill_the_chord_length(self):
        tune = tunes.parse(tune_text("part b pizzicato style=bass octave=2", "| C:2 G:2 |",
                                     "part w harp style=waltz octave=4", "| F:3 r:1 |"))
        bass = [(n.start, n.key) for n in tune.parts[0].notes]
        self.assertEqual(bass, [(0, 36), (1, 43), (2, 43), (3, 50)])   # root, fifth; root, fifth
        waltz = tune.parts[1].notes
        self.assertEqual([n.key for n in waltz if n.start == 0], [53])  # the bass alone on the one
        self.assertEqual(sorted(n.key for n in waltz if n.start == 1), [60, 65, 69])
        self.assertTrue(all(n.start < 3 for n in waltz))

    def test_mistakes_are_named(self):
        cases = [
            (tune_text("part a marimba", "| C5:1 D5:1 E5:1 |"), "holds 3 beats"),
            (tune_text("part a marimba", "| C5:4 |", "part b xylophone", "| C5:4 | C5:4 |"), "has 2 bars"),
            (tune_text("part a trumpetto", "| C5:4 |"), "unknown instrument"),
            (tune_text("part a drums", "| kick:4 |", "part b drums:brush", "| hat:4 |"), "one kit"),
            (tune_text("part a marimba", "| C5 D5:3 |"), "needs ':'"),
            (tune_text("part a marimba", "| C5:4"), "not closed"),
            (tune_text("part a marimba style=swing", "| C:4 |"), "unknown style"),
            ("meter 4\npart a marimba\n| C5:4 |", "tempo"),
        ]
        for text, words in cases:
            with self.subTest(words=words):
                with self.assertRaises(tunes.TuneError) as caught:
                    tunes.parse(text)
                self.assertIn(words, str(caught.exception))


def read_midi(data: bytes) -> tuple[int, list[tuple[int, bytes]]]:
    """(ticks per beat, [(absolute tick, message)]) of a format-0 file; enough to check our writer."""
    assert data[:4] == b"MThd" and data[14:18] == b"MTrk"
    division = int.from_bytes(data[12:14], "big")
    end = 22 + int.from_bytes(data[18:22], "big")
    at, tick, events = 22, 0, []
    while at < end:
        delta = 0
        while True:
            byte = data[at]
            at += 1
            delta = (delta << 7) | (byte & 0x7F)
            if byte < 0x80:
                break
        tick += delta
        status = data[at]
        if status == 0xFF:
            length = data[at + 2]
            events.append((tick, data[at:at + 3 + length]))
            at += 3 + length
        else:
            size = 2 if status & 0xF0 in (0xC0, 0xD0) else 3
            events.append((tick, data[at:at + size]))
            at += size
    assert at == end
    return division, events


class MidiFiles(unittest.TestCase):
    def test_variable_length_quantities(self):
        # The examples of the Standard MIDI File format.
        cases = {0: "00", 0x40: "40", 0x7F: "7F", 0x80: "8100", 0x2000: "C000", 0x3FFF: "FF7F",
                 0x4000: "818000", 0x100000: "C08000", 0x1FFFFF: "FFFF7F", 0x200000: "81808000",
                 0x0FFFFFFF: "FFFFFF7F"}
        for value, encoded in cases.items():
            with self.subTest(value=value):
                self.assertEqual(midi.vlq(value).hex().upper(), encoded)
        with self.assertRaises(ValueError):
            midi.vlq(0x10000000)

    def test_tune_timing_and_a_struck_again_key(self):
        tune = tunes.parse(tune_text("part a marimba gate=1", "| C5:1 C5:1 r:2 |", tempo=120))
        division, events = read_midi(tunes.to_midi(tune))
        self.assertEqual(division, tunes.TICKS_PER_BEAT)
        tempo = [e for _, e in events if e[:2] == b"\xff\x51"]
        self.assertEqual(tempo, [b"\xff\x51\x03" + (500000).to_bytes(3, "big")])
        keys = [(tick, e[0] & 0xF0, e[1]) for tick, e in events if e[0] & 0xF0 in (0x80, 0x90)]
        # The first note ends exactly where the second begins: its release must come first,
        # or the synthesiser cuts the new note short.
        self.assertEqual(keys, [(0, 0x90, 72), (480, 0x80, 72), (480, 0x90, 72), (960, 0x80, 72)])
        self.assertEqual(events[-1][1], b"\xff\x2f\x00")
        self.assertGreaterEqual(events[-1][0], 4 * 480)

    def test_drums_play_on_the_drum_channel(self):
        tune = tunes.parse(tune_text("part k drums:brush", "| kick+hat:4 |", "part m marimba", "| C5:4 |"))
        _, events = read_midi(tunes.to_midi(tune))
        on = {e[1]: e[0] & 0x0F for _, e in events if e[0] & 0xF0 == 0x90}
        self.assertEqual(on, {36: 9, 42: 9, 72: 0})
        programs = {e[0] & 0x0F: e[1] for _, e in events if e[0] & 0xF0 == 0xC0}
        self.assertEqual(programs, {9: tunes.DRUM_KITS["drums:brush"], 0: tunes.INSTRUMENTS["marimba"][1]})


# ---------------------------------------------------------------- manifests

class SoundManifest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.ctx = context(Path(cls.temp.name))
        cls.rows = rows_of("sounds")
        cls.jobs = sounds_kind.plan(cls.rows, cls.ctx)

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_every_row_makes_one_ogg(self):
        self.assertEqual(len(self.jobs), len(self.rows))
        for row, job in zip(self.rows, self.jobs):
            self.assertEqual(job.output, self.ctx.out_dir / "sounds" / f"{row['name']}.ogg")

    def test_piano_covers_two_octaves_from_middle_c(self):
        keys = {row["name"]: tunes.pitch(row["source"]) for row in self.rows if row["recipe"] == "piano"}
        self.assertEqual(sorted(keys.values()), list(range(60, 85)))
        for name, key in keys.items():
            with self.subTest(name=name):
                self.assertEqual(tunes.pitch(name.removeprefix("piano/")), key)

    def test_music_loops_are_short_cheerful_tunes(self):
        loops = [row for row in self.rows if row["recipe"] == "loop"]
        self.assertEqual(len(loops), 15)        # the menu and fourteen minigames
        self.assertEqual(len({row["source"] for row in loops}), 15)
        for row in loops:
            tune = tunes.load(self.ctx.assets_dir / "music" / row["source"])
            with self.subTest(loop=row["name"]):
                self.assertTrue(8 <= tune.seconds <= 16, tune.seconds)
                self.assertTrue(90 <= tune.tempo <= 120, tune.tempo)

    def test_mistaken_rows_are_reported_with_their_line(self):
        with tempfile.TemporaryDirectory() as temp:
            manifest = Path(temp) / "sounds.tsv"
            manifest.write_text("name\trole\trecipe\tsource\tlevel\n"
                                "click\tr\tsynth\tclick\t\n"
                                "click\tr\tsynth\tclick\t\n"
                                "boing\tr\tsynth\tno_such_effect\t\n"
                                "song\tr\tloop\tmissing.tune\t\n"
                                "odd\tr\tsing\tx\t\n"
                                "quiet\tr\tsynth\tclick\twhisper\n"
                                "bad name\tr\tsynth\tclick\t\n")
            with self.assertRaises(ManifestError) as caught:
                sounds_kind.plan(read_manifest(manifest, "sounds.tsv"), self.ctx)
        messages = caught.exception.messages
        expected = [("sounds.tsv:3", "listed twice"), ("sounds.tsv:4", "no_such_effect"),
                    ("sounds.tsv:5", "missing.tune"), ("sounds.tsv:6", "unknown recipe"),
                    ("sounds.tsv:7", "unknown level"), ("sounds.tsv:8", "sound name")]
        self.assertEqual(len(messages), len(expected), messages)
        for message, (where, words) in zip(messages, expected):
            self.assertTrue(message.startswith(where) and words in message, message)


class VoiceManifest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.ctx = context(Path(cls.temp.name))
        cls.jobs = voices_kind.plan(rows_of("voices"), cls.ctx)
        cls.names = {}
        for job in cls.jobs:
            cls.names.setdefault(job.output.parent.name, set()).add(job.output.stem)

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_every_language_says_the_same_characters(self):
        self.assertEqual(set(self.names), {"EN", "ES", "FR", "PT", "IT", "RU", "DE", "LAT"})
        wanted = ({f"letter_{c}" for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"} | {f"digit_{d}" for d in range(10)}
                  | {f"shape_{s}" for s in ("circle", "square", "triangle", "star", "heart")})
        for language, names in self.names.items():
            with self.subTest(language=language):
                self.assertEqual(names - {n for n in names if n.startswith("letter_u")}, wanted)

    def test_russian_has_the_cyrillic_alphabet_and_speaks_no_latin(self):
        cyrillic = {f"letter_u{code:04x}" for code in [*range(0x410, 0x430), 0x401]}
        self.assertEqual({n for n in self.names["RU"] if n.startswith("letter_u")}, cyrillic)
        for row in rows_of("voices"):
            text = row["RU"]
            if text.startswith("[["):
                continue            # espeak-ng phoneme notation, not letters to read
            with self.subTest(name=row["name"]):
                self.assertFalse(any("a" <= ch.lower() <= "z" for ch in text), text)

    def test_each_clip_is_spoken_by_its_languages_voice(self):
        for job in self.jobs:
            language = job.output.parent.name
            speak = next(step for step in job.steps if isinstance(step, list) and step[0] == "espeak-ng")
            with self.subTest(clip=job.label):
                self.assertEqual(speak[speak.index("-v") + 1].split("+")[0], voices_kind.VOICES[language])
                self.assertEqual(speak[speak.index("-s") + 1], "130")
        self.assertEqual(voices_kind.VOICES["LAT"], "es-419")

    def test_mistaken_rows_are_reported(self):
        with tempfile.TemporaryDirectory() as temp:
            manifest = Path(temp) / "voices.tsv"
            manifest.write_text("name\trole\tEN\tRU\n"
                                "letter_A\tr\tA\tа\n"
                                "letter_A\tr\tA\tа\n"
                                "digit_1\tr\t\t\n", encoding="utf-8")
            with self.assertRaises(ManifestError) as caught:
                voices_kind.plan(read_manifest(manifest, "voices.tsv"), self.ctx)
            self.assertEqual(len(caught.exception.messages), 2)
            self.assertIn("listed twice", caught.exception.messages[0])
            self.assertIn("no text", caught.exception.messages[1])
            manifest.write_text("name\trole\tXX\nletter_A\tr\tA\n", encoding="utf-8")
            with self.assertRaises(ManifestError) as caught:
                voices_kind.plan(read_manifest(manifest, "voices.tsv"), self.ctx)
            self.assertIn("XX", caught.exception.messages[0])


# ---------------------------------------------------------------- what the pipeline made

def asset_dir() -> Path:
    value = os.environ.get("CLOUDHOP_ASSET_DIR")
    if not value:
        raise AssertionError("CLOUDHOP_ASSET_DIR must name the generated assets directory")
    return Path(value)


def filtered(path: Path, *effects: str) -> array:
    raw = subprocess.run(["sox", str(path), "-t", "f32", "-r", str(audio.RATE), "-", "channels", "1", *effects],
                         capture_output=True, check=True).stdout
    samples = array("f")
    samples.frombytes(raw)
    return samples


def energy(samples) -> float:
    return sum(x * x for x in samples)


def listen(path: Path) -> dict:
    samples = audio.read_mono(path)
    heard = audio.measure(samples)
    # Brightness: the share of the energy above 6 kHz, where a sound turns shrill.
    heard["bright"] = energy(filtered(path, "sinc", "6000")) / max(energy(samples), 1e-12)
    return heard


def listen_all(paths: list[Path]) -> dict[Path, dict]:
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        return dict(zip(paths, pool.map(listen, paths)))


def rough_pitch(samples, start: int, rate: int = audio.RATE, lowest: float = 60.0) -> float:
    """Pitch (Hz) by the YIN difference function over a 2048-sample window: the right
    octave and note, though the beating strings of a piano pull it up to a third of a semitone."""
    width, longest = 2048, int(rate / lowest)
    x = samples[start:start + width + longest]
    diff = [0.0] * (longest + 1)
    for lag in range(1, longest + 1):
        diff[lag] = sum((a - b) ** 2 for a, b in zip(x[:width], x[lag:lag + width]))
    normal, running = [1.0] * (longest + 1), 0.0
    for lag in range(1, longest + 1):
        running += diff[lag]
        normal[lag] = diff[lag] * lag / running if running else 1.0
    lag = next((t for t in range(int(rate / 2000), longest) if normal[t] < 0.15), None)
    if lag is None:
        lag = min(range(int(rate / 2000), longest), key=normal.__getitem__)
    while lag + 1 < longest and normal[lag + 1] < normal[lag]:
        lag += 1
    a, b, c = normal[lag - 1], normal[lag], normal[lag + 1]
    shift = (a - c) / (2 * (a - 2 * b + c)) if a - 2 * b + c else 0.0
    return rate / (lag + shift)


def power_at(samples, hz: float, rate: int = audio.RATE) -> float:
    """Goertzel: power of one frequency in a Hann-windowed block."""
    count = len(samples)
    coefficient = 2 * math.cos(2 * math.pi * hz / rate)
    s1 = s2 = 0.0
    for i, value in enumerate(samples):
        window = 0.5 - 0.5 * math.cos(2 * math.pi * i / (count - 1))
        s1, s2 = value * window + coefficient * s1 - s2, s1
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2


def pitch_of(samples, start: int) -> float:
    """The fundamental to a cent or two: the strongest frequency within 60 cents of the rough pitch."""
    rough = rough_pitch(samples, start)
    block = samples[start:start + 8192]
    return max((rough * 2 ** (cents / 1200) for cents in range(-60, 61, 2)),
               key=lambda hz: power_at(block, hz))


def speaking_time(samples, frame: int = 441) -> float:
    """Seconds of 10 ms frames within 25 dB of the loudest one: the heard part of a word."""
    levels = [energy(samples[i:i + frame]) for i in range(0, len(samples) - frame + 1, frame)]
    top = max(levels)
    return sum(1 for level in levels if level > top * 10 ** -2.5) * frame / audio.RATE


def seam(samples, reach: int = 44) -> tuple[float, float]:
    """(step across the loop point, largest step within `reach` samples either side of it)."""
    around = list(samples[-reach:]) + list(samples[:reach])
    steps = [abs(around[i + 1] - around[i]) for i in range(len(around) - 1)]
    at = steps.pop(reach - 1)
    return at, max(steps)


class MadeSounds(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = asset_dir()
        cls.rows = rows_of("sounds")
        cls.sounds = {row["name"]: cls.root / "sounds" / f"{row['name']}.ogg" for row in cls.rows}
        missing = [name for name, path in cls.sounds.items() if not path.exists()]
        if missing:
            raise AssertionError(f"not made: {', '.join(missing)} (build the 'assets' target)")
        voices = sorted((cls.root / "voices").glob("*/*.ogg"))
        cls.heard = listen_all([*cls.sounds.values(), *voices])
        cls.voices = {path: cls.heard[path] for path in voices}

    def level_of(self, row) -> str:
        return row["level"] or ("music" if row["recipe"] == "loop" else "effect")

    def test_loudness_by_class(self):
        # Effects reach their level unless their peak stops them first (a click is mostly peak).
        windows = {"effect": (-20.0, -15.5), "music": (-27.0, -25.0)}
        for row in self.rows:
            heard = self.heard[self.sounds[row["name"]]]
            low, high = windows[self.level_of(row)]
            with self.subTest(sound=row["name"]):
                self.assertTrue(low <= heard["window_db"] <= high, f"{heard['window_db']:.1f} dB")
                self.assertLess(heard["peak_db"], -0.5)
                if self.level_of(row) == "effect":
                    self.assertTrue(heard["window_db"] >= -17.0 or heard["peak_db"] > -1.5,
                                    "quiet without being held back by its peak")

    def test_a_voice_is_always_heard_over_the_music(self):
        loudest_music = max(self.heard[self.sounds[row["name"]]]["window_db"]
                            for row in self.rows if self.level_of(row) == "music")
        quietest_voice = min(heard["window_db"] for heard in self.voices.values())
        self.assertGreaterEqual(quietest_voice - loudest_music, 8.0)

    def test_nothing_is_shrill(self):
        for path, heard in self.heard.items():
            with self.subTest(clip=str(path.relative_to(self.root))):
                self.assertLess(heard["bright"], 0.12)

    def test_voices_are_heard_and_short(self):
        self.assertEqual(len(self.voices), 7 * 41 + 74)
        for path, heard in self.voices.items():
            with self.subTest(voice=str(path.relative_to(self.root))):
                self.assertLess(heard["seconds"], 2.0)
                self.assertGreater(heard["seconds"], 0.3)
                self.assertTrue(-17.0 <= heard["window_db"] <= -15.5, f"{heard['window_db']:.1f} dB")
                self.assertGreater(speaking_time(audio.read_mono(path)), 0.1, "said too quickly to catch")

    def test_piano_keys_sound_their_note(self):
        for name, hz in [("C4", 261.63), ("Fs4", 369.99), ("A4", 440.0), ("Ds5", 622.25), ("C6", 1046.5)]:
            samples = audio.read_mono(self.sounds[f"piano/{name}"])
            with self.subTest(key=name):
                found = pitch_of(samples, start=int(0.15 * audio.RATE))
                self.assertLess(abs(math.log2(found / hz)) * 1200, 10, f"{found:.1f} Hz")

    def test_piano_keys_decay_naturally(self):
        for name, path in self.sounds.items():
            if not name.startswith("piano/"):
                continue
            samples = audio.read_mono(path)
            with self.subTest(key=name):
                self.assertAlmostEqual(len(samples) / audio.RATE, 1.5, delta=0.01)
                start = audio.measure(samples[:int(0.2 * audio.RATE)])["window_db"]
                end = audio.measure(samples[-int(0.1 * audio.RATE):])["window_db"]
                self.assertGreater(start - end, 20)
                self.assertGreater(abs(samples[0]), 0.0, "the key sounds at once")

    def test_music_loops_are_seamless(self):
        loops = [row for row in self.rows if row["recipe"] == "loop"]
        loops += [{"name": name, "source": None} for name in ("spray", "ticking")]
        for row in loops:
            samples = audio.read_mono(self.sounds[row["name"]])
            with self.subTest(loop=row["name"]):
                if row["source"]:
                    tune = tunes.load(SOURCE_ROOT / "assets" / "music" / row["source"])
                    self.assertEqual(len(samples), round(tune.seconds * audio.RATE))
                at, near = seam(samples)
                self.assertLessEqual(at, max(2 * near, 1e-4), f"step {at:.5f} against {near:.5f} nearby")
                if row["source"]:
                    for side in (samples[:882], samples[-882:]):
                        self.assertGreater(audio.measure(side)["rms_db"], -70, "silence at the loop point")

    def test_lengths_of_one_shot_sounds(self):
        cases = {"music/jingle": (2.0, 3.0), "click": (0.03, 0.2), "pop": (0.03, 0.3), "boop": (0.15, 0.6),
                 "chime": (0.6, 2.5), "cheer_1": (1.0, 3.5), "applause_1": (1.5, 3.5), "win_1": (1.0, 3.0)}
        for name, (low, high) in cases.items():
            with self.subTest(sound=name):
                self.assertTrue(low <= self.heard[self.sounds[name]]["seconds"] <= high)


if __name__ == "__main__":
    unittest.main()
