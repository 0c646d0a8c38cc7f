#!/usr/bin/env python3
"""Draws every picture of assets/manifest/pictures.tsv with its name, a page per PNG.

    contact_sheet.py --out-dir BUILD/assets --output BUILD/tools/assets/contact_sheet [--match TEXT]

Pictures sit on a checkerboard so transparent edges and clipping show; a
picture that was not generated is a red cell saying so.
"""
from __future__ import annotations

import sys

sys.dont_write_bytecode = True

import argparse
import base64
import html
import struct
import subprocess
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from manifest import read_manifest  # noqa: E402

CELL_W, CELL_H, BOX = 240, 232, 190


def png_size(path: Path) -> tuple[int, int]:
    with path.open("rb") as handle:
        head = handle.read(24)
    return struct.unpack(">II", head[16:24])


def cell(index: int, columns: int, name: str, png: Path) -> str:
    x, y = (index % columns) * CELL_W, (index // columns) * CELL_H
    label = html.escape(name if len(name) <= 34 else "…" + name[-33:])
    parts = [f'<rect x="{x + 25}" y="{y + 6}" width="{BOX}" height="{BOX}" fill="url(#checker)"/>']
    if png.exists():
        w, h = png_size(png)
        scale = min(BOX / w, BOX / h, 1.0)
        dw, dh = w * scale, h * scale
        data = base64.b64encode(png.read_bytes()).decode()
        parts.append(f'<image x="{x + 25 + (BOX - dw) / 2:.1f}" y="{y + 6 + (BOX - dh) / 2:.1f}" width="{dw:.1f}" '
                     f'height="{dh:.1f}" href="data:image/png;base64,{data}"/>')
        label += f" {w}×{h}"
    else:
        parts.append(f'<rect x="{x + 25}" y="{y + 6}" width="{BOX}" height="{BOX}" fill="#FF4D4D"/>'
                     f'<text x="{x + CELL_W / 2}" y="{y + 105}" text-anchor="middle" font-size="24" fill="#FFFFFF">MISSING</text>')
    parts.append(f'<text x="{x + CELL_W / 2}" y="{y + BOX + 24}" text-anchor="middle" font-size="12.5" fill="#2B2D42">{label}</text>')
    return "".join(parts)


def page_svg(entries: list[tuple[str, Path]], columns: int) -> str:
    rows = (len(entries) + columns - 1) // columns
    width, height = columns * CELL_W, rows * CELL_H + 8
    cells = "\n".join(cell(i, columns, name, png) for i, (name, png) in enumerate(entries))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" font-family="Andika">'
            '<defs><pattern id="checker" width="20" height="20" patternUnits="userSpaceOnUse">'
            '<rect width="20" height="20" fill="#C9D1DD"/><rect width="10" height="10" fill="#B3BDCB"/>'
            '<rect x="10" y="10" width="10" height="10" fill="#B3BDCB"/></pattern></defs>'
            f'<rect width="{width}" height="{height}" fill="#F4F6F9"/>\n{cells}\n</svg>\n')


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-root", type=Path, default=HERE.parent.parent)
    parser.add_argument("--out-dir", type=Path, required=True, help="generated assets directory")
    parser.add_argument("--output", type=Path, required=True, help="folder for the pages")
    parser.add_argument("--match", default="", help="only names containing this text")
    parser.add_argument("--columns", type=int, default=7)
    parser.add_argument("--per-page", type=int, default=42)
    args = parser.parse_args(argv)

    manifest = args.source_root / "assets/manifest/pictures.tsv"
    rows = read_manifest(manifest, "assets/manifest/pictures.tsv")
    entries = [(row["name"], args.out_dir / f"{row['name']}.png") for row in rows if args.match in row["name"]]
    args.output.mkdir(parents=True, exist_ok=True)
    for old in args.output.glob("contact_sheet_*"):
        old.unlink()
    pages = [entries[i:i + args.per_page] for i in range(0, len(entries), args.per_page)]
    for number, page in enumerate(pages, start=1):
        svg = args.output / f"contact_sheet_{number}.svg"
        svg.write_text(page_svg(page, args.columns), encoding="utf-8")
        png = svg.with_suffix(".png")
        subprocess.run(["rsvg-convert", "-o", str(png), str(svg)], check=True)
        print(png)
    missing = sum(1 for _, png in entries if not png.exists())
    print(f"{len(entries)} pictures on {len(pages)} page(s), {missing} missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
