"""The generated assets directory of this build against the manifests.

Run after the `assets` target: every line of pictures.tsv, fonts.tsv and
texts.tsv has its file, pictures have their size and are not blank, the
scenes find what they load by folder, and a second pipeline run changes nothing.
"""
from __future__ import annotations

import hashlib
import os
import subprocess
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

from support import PIPELINE, png_header, png_is_blank  # noqa: E402
from manifest import read_manifest  # noqa: E402

ROOT = Path(os.environ.get("CLOUDHOP_SOURCE_ROOT", Path(__file__).resolve().parents[3]))
OUT = Path(os.environ.get("CLOUDHOP_ASSET_DIR", ROOT / "build/assets"))
WORK = os.environ.get("CLOUDHOP_CONTENT_WORK_DIR")


def rows(kind: str):
    return read_manifest(ROOT / f"assets/manifest/{kind}.tsv", f"assets/manifest/{kind}.tsv")


def sha(path: Path) -> str:
    return hashlib.sha256(path.read_bytes()).hexdigest()


@unittest.skipUnless(OUT.is_dir(), f"no generated assets at {OUT}: build the assets target first")
class GeneratedAssets(unittest.TestCase):
    def test_every_picture_exists_at_its_manifest_size_and_is_not_blank(self):
        for row in rows("pictures"):
            with self.subTest(row.where):
                png = OUT / f"{row['name']}.png"
                self.assertTrue(png.is_file(), f"{row.where}: {png} missing")
                header = png_header(png)
                self.assertEqual((header["width"], header["height"]), (int(row["width"]), int(row["height"])))
                self.assertFalse(png_is_blank(png), f"{row.where}: {png} is fully transparent")

    def test_every_thumbnail_exists_at_its_size_beside_no_level_picture(self):
        asked = [(row, o.partition("=")[2]) for row in rows("pictures") for o in row["options"].split()
                 if o.startswith("thumb=")]
        asked += [(row, row["thumb"]) for row in rows("find_in_image")]
        self.assertTrue(asked, "the pickers and the gallery show thumbnails")
        for row, size in asked:
            with self.subTest(row.where):
                png = OUT / "thumbs" / f"{row['name']}.png"
                header = png_header(png)
                self.assertEqual(f"{header['width']}x{header['height']}", size)
                self.assertFalse(png_is_blank(png), f"{row.where}: {png} is fully transparent")

    def test_every_font_is_a_copy_of_its_installed_file(self):
        for row in rows("fonts"):
            with self.subTest(row.where):
                copy = OUT / "fonts" / f"{row['name']}.ttf"
                self.assertEqual(copy.read_bytes()[:4], b"\x00\x01\x00\x00", f"{copy} is not a TrueType font")
                self.assertEqual(sha(copy), sha(Path(row["source"])))

    def test_text_files_are_their_sources_joined(self):
        for row in rows("texts"):
            with self.subTest(row.where):
                sources = [ROOT / "assets" / name.strip() for name in row["source"].split(" + ")]
                made = (OUT / row["output"]).read_bytes()
                if len(sources) == 1:
                    self.assertEqual(made, sources[0].read_bytes(), "a single table is copied byte for byte")
                for source in sources:
                    self.assertIn(source.read_bytes().strip(), made)

    def test_scenes_find_the_pictures_they_load_by_folder(self):
        # The card game loads every picture of PC_Cards/<family> and pairs picture 0 with picture 1.
        for family in ("Velda", "Morrow", "Pebbin", "Tarn", "Kimbo", "Ruskin", "Talby"):
            with self.subTest(family=family):
                self.assertGreaterEqual(len(list((OUT / "PC_Cards" / family).glob("*.png"))), 2)
        self.assertEqual(list(OUT.glob("PC_Cards/*.png")), [], "nothing but family folders under PC_Cards")
        # The piano picks note pictures by index up to 13 and the last one: at least 15 are needed.
        self.assertGreaterEqual(len(list((OUT / "piano/notes").glob("*.png"))), 15)
        games = ["PlaneOperation", "Paint", "PairsOfCards", "Puzzle", "WoodenBlocks", "RacingCars", "Maze",
                 "FindInImage", "Match", "Carriles", "AirHockey", "Match3", "Piano", "CutTheFruits"]
        for game in games:
            with self.subTest(game=game):
                self.assertTrue((OUT / f"menu/button_{game}.png").is_file())

    @unittest.skipUnless(WORK, "needs the build's content work directory")
    def test_rerun_without_changes_builds_nothing(self):
        pictures = sorted(OUT.rglob("*.png"))
        before = {p: p.stat().st_mtime_ns for p in pictures}
        result = subprocess.run([sys.executable, "-B", str(PIPELINE), "--source-root", str(ROOT),
                                 "--out-dir", str(OUT), "--work-dir", WORK],
                                capture_output=True, text=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, r"content: \d+ up to date, 0 built")
        self.assertEqual({p: p.stat().st_mtime_ns for p in pictures}, before)


if __name__ == "__main__":
    unittest.main()
