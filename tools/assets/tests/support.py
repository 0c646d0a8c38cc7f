"""Helpers of the content tests: PNG reading, scratch trees, running the pipeline."""
from __future__ import annotations

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import textwrap
import zlib
from pathlib import Path

sys.dont_write_bytecode = True
TOOLS = Path(__file__).resolve().parent.parent
PIPELINE = TOOLS / "pipeline.py"
sys.path.insert(0, str(TOOLS))


def png_header(path: Path) -> dict:
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", data[16:29])
    return {"width": width, "height": height, "depth": depth, "colour_type": colour_type, "interlace": interlace}


def _chunks(data: bytes):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def png_raw(path: Path) -> tuple[dict, bytes]:
    data = path.read_bytes()
    return png_header(path), zlib.decompress(b"".join(body for kind, body in _chunks(data) if kind == b"IDAT"))


CHANNELS = {2: 3, 6: 4}  # RGB and RGBA, 8 bits each: what rsvg-convert writes


def png_is_blank(path: Path) -> bool:
    """True when every byte of every pixel is zero (fully transparent): filters keep zero rows zero."""
    header, raw = png_raw(path)
    stride = header["width"] * CHANNELS[header["colour_type"]] + 1
    return not any(any(raw[row * stride + 1:(row + 1) * stride]) for row in range(header["height"]))


def png_rgba(path: Path) -> tuple[int, int, list[bytearray]]:
    """Decoded rows of an 8-bit RGB or RGBA, non-interlaced PNG, as RGBA."""
    header, raw = png_raw(path)
    assert header["depth"] == 8 and header["colour_type"] in CHANNELS and not header["interlace"], header
    width, height, bpp = header["width"], header["height"], CHANNELS[header["colour_type"]]
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line if bpp == 4 else bytearray(b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3))))
        previous = line
    return width, height, rows


def pixel(rows: list[bytearray], x: int, y: int) -> tuple[int, int, int, int]:
    return tuple(rows[y][x * 4:x * 4 + 4])


def scratch_dir(add_cleanup) -> Path:
    """A fresh folder in the build tree (never the checkout), removed by the given cleanup hook
    (a test's addCleanup, or a test class's addClassCleanup)."""
    base = Path(os.environ.get("CLOUDHOP_TEST_TMP") or tempfile.gettempdir())
    base.mkdir(parents=True, exist_ok=True)
    path = Path(tempfile.mkdtemp(prefix="content-", dir=base))
    add_cleanup(shutil.rmtree, path, True)
    return path


def write(path: Path, text: str) -> Path:
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(textwrap.dedent(text).lstrip("\n"), encoding="utf-8")
    return path


def run_pipeline(root: Path, *args: str, env: dict | None = None) -> subprocess.CompletedProcess:
    """Runs the real pipeline over the source tree `root`, output in root/build."""
    command = [sys.executable, "-B", str(PIPELINE), "--source-root", str(root),
               "--out-dir", str(root / "build/assets"), "--work-dir", str(root / "build/work"), *args]
    full_env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    full_env.update(env or {})
    return subprocess.run(command, capture_output=True, text=True, env=full_env)
