"""The find-in-image kind: the level file lists the drawn things' centres, and broken landscapes are refused.

A small landscape of squares is drawn by the real rsvg-convert; every spot of
its level file must fall on a square of the picture.
"""
from __future__ import annotations

import shutil
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

from support import TOOLS, pixel, png_rgba, run_pipeline, scratch_dir, write  # noqa: E402

RED = (255, 0, 0, 255)
SQUARE = '<image href="art:square.svg" {find} x="{x}" y="{y}" width="20" height="20"{extra}/>'


def landscape(count: int, extra: str = "", box: str = "0 0 400 100") -> str:
    """`count` findable squares in a row and one square that is only scenery."""
    items = [SQUARE.format(find=f'data-find="thing{i}"', x=10 + 30 * i, y=10 + (i % 3) * 25, extra=extra)
             for i in range(count)]
    items.append(SQUARE.format(find="", x=370, y=70, extra=""))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{box}">'
            f'<rect width="400" height="100" fill="#0000FF"/>{"".join(items)}</svg>\n')


class Tree:
    def __init__(self, root: Path):
        self.root = root
        for kind in ("pictures", "find_in_image"):
            shutil.copy(TOOLS / f"kinds/{kind}.py", write(root / f"tools/assets/kinds/{kind}.py", ""))
        write(root / "assets/art/square.svg",
              '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#FF0000"/></svg>\n')

    def build(self, art: str, size: str = "800\t200", thumb: str = "200x50"):
        write(self.root / "assets/art/land.svg", art)
        write(self.root / "assets/manifest/find_in_image.tsv",
              "name\tlevel\tsource\twidth\theight\tthumb\trole\n"
              f"FindInImage/a\tFindInImage_Levels/a\tart:land.svg\t{size}\t{thumb}\tland\n")
        return run_pipeline(self.root, "--kinds", "find_in_image")

    def spots(self) -> list[tuple[float, float]]:
        lines = (self.root / "build/assets/FindInImage_Levels/a.txt").read_text().split("\n")
        return [tuple(float(v) for v in line.strip(",[]").split(",")) for line in lines[1:-2]]


class Levels(unittest.TestCase):
    def setUp(self):
        self.tree = Tree(scratch_dir(self.addCleanup))

    def test_every_spot_lies_on_a_drawn_thing_in_picture_pixels(self):
        for size, scale in (("800\t200", 2), ("400\t100", 1)):
            with self.subTest(size=size):
                result = self.tree.build(landscape(12), size)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                spots = self.tree.spots()
                self.assertEqual(len(spots), 12, "the scenery square is no spot")
                self.assertEqual(spots[1], ((40 + 10) * scale, (35 + 10) * scale))
                _, _, rows = png_rgba(self.tree.root / "build/assets/FindInImage/a.png")
                for x, y in spots:
                    self.assertEqual(pixel(rows, int(x), int(y)), RED, f"spot {x},{y}")

    def test_the_selector_thumbnail_is_the_same_landscape_drawn_small(self):
        self.assertEqual(self.tree.build(landscape(12)).returncode, 0)
        width, height, rows = png_rgba(self.tree.root / "build/assets/thumbs/FindInImage/a.png")
        self.assertEqual((width, height), (200, 50))
        for x, y in self.tree.spots():
            self.assertEqual(pixel(rows, int(x / 4), int(y / 4)), RED, f"spot {x},{y} a quarter the size")
        self.assertFalse((self.tree.root / "build/assets/FindInImage/thumbs").exists(),
                         "the level folder holds only the level pictures")

    def test_the_file_is_one_bracketed_list_ending_in_a_line_feed(self):
        self.assertEqual(self.tree.build(landscape(12)).returncode, 0)
        text = (self.tree.root / "build/assets/FindInImage_Levels/a.txt").read_text()
        self.assertTrue(text.startswith("[\n[") and text.endswith("]\n]\n"), text)

    def test_broken_landscapes_are_refused_with_their_line(self):
        cases = [
            ("too few things", landscape(11), "200x50", "a level needs at least 12"),
            ("a transformed thing", landscape(12, ' transform="rotate(10)"'), "200x50", "is transformed"),
            ("a thing outside the picture", landscape(12).replace('x="10"', 'x="500"'), "200x50",
             "lies outside the picture"),
            ("no thumbnail size", landscape(12), "", "thumbnail size '' is not WIDTHxHEIGHT"),
            ("a thumbnail size of one number", landscape(12), "200", "thumbnail size '200' is not WIDTHxHEIGHT"),
            ("an empty thumbnail", landscape(12), "0x50", "must be 1 to 4096"),
        ]
        for what, art, thumb, message in cases:
            with self.subTest(what):
                result = self.tree.build(art, thumb=thumb)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn("find_in_image.tsv:2", result.stderr)
                self.assertIn(message, result.stderr)

if __name__ == "__main__":
    unittest.main()
