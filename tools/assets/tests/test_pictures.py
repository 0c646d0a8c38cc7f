"""The pictures kind: exact sizes, aspect, colours, composition, and manifest mistakes.

Pictures are rendered by the real rsvg-convert from tiny SVGs made here, and
checked pixel by pixel.
"""
from __future__ import annotations

import shutil
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

from support import TOOLS, pixel, png_header, png_rgba, run_pipeline, scratch_dir, write  # noqa: E402

RED, GREEN, BLUE_PALETTE, CLEAR = (255, 0, 0, 255), (0, 255, 0, 255), (0x3D, 0x8B, 0xFF, 255), (0, 0, 0, 0)
SVG = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="{box}">{body}</svg>\n'


def svg(body: str, box: str = "0 0 100 100") -> str:
    return SVG.format(box=box, body=body)


class PictureTree:
    def __init__(self, root: Path):
        self.root = root
        shutil.copy(TOOLS / "kinds/pictures.py", write(root / "tools/assets/kinds/pictures.py", ""))
        self.art = root / "assets/art"
        self.fluent = root / "build/work/npm/node_modules/fluentui-emoji/icons/flat"
        self.openmoji = root / "build/work/npm/node_modules/openmoji/black/svg"

    def manifest(self, *lines: str) -> None:
        write(self.root / "assets/manifest/pictures.tsv",
              "name\trole\tsource\twidth\theight\toptions\n" + "".join(line + "\n" for line in lines))

    def build(self):
        return run_pipeline(self.root, "--kinds", "pictures")

    def picture(self, name: str):
        return png_rgba(self.root / f"build/assets/{name}.png")


class Rendering(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = tree = PictureTree(scratch_dir(cls.addClassCleanup))
        write(tree.art / "wide.svg", svg('<rect width="200" height="100" fill="#FF0000"/>', "0 0 200 100"))
        write(tree.art / "tinted.svg", svg('<rect width="100" height="100" fill="currentColor"/>'))
        write(tree.art / "red.svg", svg('<rect width="100" height="100" fill="#ff0000"/>'))
        write(tree.art / "plate.svg", svg('<rect width="100" height="100" fill="#00FF00"/>'))
        # Both define gradient "g": each must keep its own colour once composed together.
        write(tree.art / "grad_green.svg", svg('<defs><linearGradient id="g"><stop stop-color="#00FF00"/></linearGradient></defs>'
                                               '<rect width="100" height="100" fill="url(#g)"/>'))
        write(tree.art / "grad_red.svg", svg('<defs><linearGradient id="g"><stop stop-color="#FF0000"/></linearGradient></defs>'
                                             '<rect width="100" height="100" fill="url(#g)"/>'))
        # An emoji of 32 units whose left half is red; placed in our art through an <image>.
        write(tree.fluent / "half.svg", svg('<rect width="16" height="32" fill="#FF0000"/>', "0 0 32 32"))
        write(tree.art / "with_emoji.svg", svg('<image href="fluent:half" x="0" y="0" width="100" height="100"/>'))
        write(tree.openmoji / "1F431.svg", svg('<circle cx="36" cy="36" r="30" fill="#FF0000"/>', "0 0 72 72"))
        tree.manifest(
            "wide\twide in a square\tart:wide.svg\t64\t64\t-",
            "tinted\ttinted\tart:tinted.svg\t16\t16\tcolor=blue",
            "swapped\tswapped\tart:red.svg\t16\t16\tswap=#FF0000>blue",
            "on_plate\ton plate\tart:red.svg\t40\t40\ton=plate.svg pad=0.25",
            "ids\tclashing ids\tart:grad_red.svg\t40\t40\ton=grad_green.svg pad=0.25",
            "sharp\temoji inlined as vector\tart:with_emoji.svg\t256\t256\t",
            "swapped_emoji\temoji recoloured\tart:with_emoji.svg\t64\t64\tswap=#FF0000>blue",
            "folder/page\topenmoji page\topenmoji:1f431\t72\t72\t-",
            "small\twith a thumbnail\tart:red.svg\t40\t40\ton=plate.svg pad=0.25 thumb=20x20",
        )
        result = tree.build()
        assert result.returncode == 0, result.stdout + result.stderr

    def test_source_keeps_its_aspect_centred_in_the_exact_size(self):
        width, height, rows = self.tree.picture("wide")
        self.assertEqual((width, height), (64, 64))
        self.assertEqual(pixel(rows, 32, 32), RED, "centre of the picture")
        self.assertEqual(pixel(rows, 32, 4), CLEAR, "a 2:1 source leaves the top quarter clear")
        self.assertEqual(pixel(rows, 32, 60), CLEAR, "and the bottom quarter")
        self.assertEqual(pixel(rows, 1, 32), RED, "it still touches the sides")

    def test_colours(self):
        # color= fills currentColor; swap= reaches emoji placed inside our art too.
        for name, x, y in (("tinted", 8, 8), ("swapped", 8, 8), ("swapped_emoji", 16, 32)):
            with self.subTest(name):
                _, _, rows = self.tree.picture(name)
                self.assertEqual(pixel(rows, x, y), BLUE_PALETTE)

    def test_background_art_fills_the_picture_and_pad_insets_the_source(self):
        for name in ("on_plate", "ids"):
            with self.subTest(name):
                _, _, rows = self.tree.picture(name)
                self.assertEqual(pixel(rows, 2, 2), GREEN, "background in the corner")
                self.assertEqual(pixel(rows, 20, 20), RED, "source in the middle")
                self.assertEqual(pixel(rows, 8, 20), GREEN, "pad 0.25 of 40 px keeps 10 px of background")

    def test_emoji_in_our_art_is_drawn_as_a_vector(self):
        # Scaled up from its own 32 px, the edge at x = 128 would blur over several pixels.
        _, _, rows = self.tree.picture("sharp")
        self.assertEqual(pixel(rows, 126, 128), RED)
        self.assertEqual(pixel(rows, 129, 128), CLEAR)

    def test_a_thumbnail_is_the_same_picture_drawn_at_its_own_size(self):
        _, _, full = self.tree.picture("small")
        width, height, rows = png_rgba(self.tree.root / "build/assets/thumbs/small.png")
        self.assertEqual((width, height), (20, 20))
        for x, y in ((1, 1), (10, 10), (4, 10), (5, 10)):
            self.assertEqual(pixel(rows, x, y), pixel(full, 2 * x, 2 * y), f"({x}, {y}) as at twice the size")
        self.assertFalse((self.tree.root / "build/assets/thumbs/wide.png").exists(), "only where asked for")

    def test_openmoji_code_in_any_case_and_folders_in_names(self):
        header = png_header(self.tree.root / "build/assets/folder/page.png")
        self.assertEqual((header["width"], header["height"]), (72, 72))


class ManifestMistakes(unittest.TestCase):
    def setUp(self):
        self.tree = PictureTree(scratch_dir(self.addCleanup))
        write(self.tree.art / "ok.svg", svg('<rect width="100" height="100" fill="#FF0000"/>'))

    def test_each_mistake_is_one_line_naming_the_manifest_line(self):
        cases = [
            ("ok\tr\tart:missing.svg\t8\t8\t-", "assets/art/missing.svg"),
            ("ok\tr\tfluent:no-such-emoji\t8\t8\t-", "icons/flat/no-such-emoji.svg"),
            ("ok\tr\tclipart:cat\t8\t8\t-", "unknown source prefix 'clipart:'"),
            ("ok\tr\tok.svg\t8\t8\t-", "needs a prefix"),
            ("ok\tr\tart:ok.svg\twide\t8\t-", "whole pixels"),
            ("ok\tr\tart:ok.svg\t0\t8\t-", "1 to 4096"),
            ("ok\tr\tart:ok.svg\t8\t8\tglow=1", "unknown option 'glow'"),
            ("ok\tr\tart:ok.svg\t8\t8\tcolor=pinkish", "'pinkish' is neither"),
            ("ok\tr\tart:ok.svg\t8\t8\tpad=0.5", "below 0.5"),
            ("ok\tr\tart:ok.svg\t8\t8\tthumb=4", "thumbnail size '4' is not WIDTHxHEIGHT"),
            ("ok\tr\tart:ok.svg\t8\t8\tthumb=4x5000", "1 to 4096"),
            ("ok\tr\tart:ok.svg\t8\t8\ton=nowhere.svg", "assets/art/nowhere.svg"),
            ("../up\tr\tart:ok.svg\t8\t8\t-", "picture name '../up'"),
        ]
        for line, fragment in cases:
            with self.subTest(line):
                self.tree.manifest(line)
                result = self.tree.build()
                self.assertEqual(result.returncode, 1, result.stdout)
                lines = result.stderr.strip().splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith("assets/manifest/pictures.tsv:2: "), lines[0])
                self.assertIn(fragment, lines[0])

    def test_every_bad_line_is_reported_not_only_the_first(self):
        self.tree.manifest("a\tr\tart:ok.svg\t8\t8\t-", "b\tr\tart:gone.svg\t8\t8\t-", "c\tr\tart:ok.svg\t8\tx\t-",
                           "d\tr\tart:ok.svg\t8\t8\t-")
        result = self.tree.build()
        self.assertEqual(result.returncode, 1)
        self.assertEqual([line.split(": ")[0] for line in result.stderr.strip().splitlines()],
                         ["assets/manifest/pictures.tsv:3", "assets/manifest/pictures.tsv:4"])

    def test_text_in_our_art_depends_on_the_installed_font(self):
        import importlib.util
        spec = importlib.util.spec_from_file_location("pictures_kind", TOOLS / "kinds/pictures.py")
        pictures = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(pictures)
        from jobs import Context
        write(self.tree.art / "title.svg", svg('<text font-family="Comfortaa" font-size="40">Hi</text>'))
        ctx = Context(self.tree.root, self.tree.root / "assets", self.tree.root / "out", self.tree.root / "work", self.tree.root / "nm")
        _, inputs, _ = pictures.compose({"source": "art:title.svg", "width": "8", "height": "8"}, ctx)
        self.assertIn(pictures.FONTS["Comfortaa"][1][0], inputs, "a changed or missing font must rebuild or fail")


if __name__ == "__main__":
    unittest.main()
