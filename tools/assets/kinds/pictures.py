"""Pictures: assets/manifest/pictures.tsv -> <name>.png at the exact size of the line.

Columns: name, role, source, width, height, options.
  source   fluent:<icon>    Fluent UI Emoji flat SVG (icons/flat/<icon>.svg)
           openmoji:<code>  OpenMoji black outline SVG (black/svg/<CODE>.svg)
           art:<file.svg>   our own SVG in assets/art/
  options  space-separated, '-' or empty for none:
           pad=F            inset of the source on every side, as a fraction of the short side
           dy=F             moves the source down by a fraction of the short side (negative: up)
           on=FILE[:COLOUR] an assets/art SVG drawn first, filling the picture; COLOUR is its currentColor
           color=COLOUR     currentColor of the source
           swap=A>B[,C>D]   recolours the source: every fill or stroke A becomes B
           thumb=WxH        also draws the picture at W x H pixels into thumbs/<name>.png,
                            for where the game shows it small (a picker, a gallery)
  COLOUR is #RRGGBB or a palette name (PALETTE below).

The source keeps its aspect ratio and is centred. Our SVGs may place emoji with
<image href="fluent:cat-face" x=".." y=".." width=".." height=".."/>; such
images are inlined as vectors, since librsvg draws an SVG <image> at its own
small size and scales the pixels up.
"""
from __future__ import annotations

import functools
import hashlib
import re
from pathlib import Path

from jobs import Context, Job
from manifest import ManifestError, row_error

PALETTE = {
    "sky": "#8FD3FF", "sky-light": "#D8F1FF", "grass": "#7CCB5B", "grass-dark": "#4FA83D",
    "sun": "#FFD23F", "coral": "#FF6B6B", "violet": "#9B6BFF", "teal": "#2EC4B6",
    "ink": "#2B2D42", "paper": "#FFF9F0", "white": "#FFFFFF",
    "red": "#FF4D4D", "green": "#3CCB5A", "blue": "#3D8BFF", "yellow": "#FFC83D",
}

# Text in our SVGs is drawn with these installed fonts; a missing one would fall back silently.
FONTS = {
    "Comfortaa": ("fonts-comfortaa", [Path("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf")]),
    "Andika": ("fonts-sil-andika", [Path("/usr/share/fonts/truetype/andika/Andika-Regular.ttf"),
                                    Path("/usr/share/fonts/truetype/andika/Andika-Bold.ttf")]),
}

NAME = re.compile(r"[A-Za-z0-9_][A-Za-z0-9_\-]*(/[A-Za-z0-9_][A-Za-z0-9_\-]*)*")
MAX_SIDE = 4096


class Problem(Exception):
    pass


def source_path(source: str, ctx: Context) -> Path:
    scheme, _, rest = source.partition(":")
    if not rest:
        raise Problem(f"source '{source}' needs a prefix: fluent:, openmoji: or art:")
    if scheme == "fluent":
        return ctx.node_modules / "fluentui-emoji/icons/flat" / f"{rest}.svg"
    if scheme == "openmoji":
        return ctx.node_modules / "openmoji/black/svg" / f"{rest.upper()}.svg"
    if scheme == "art":
        return ctx.assets_dir / "art" / rest
    raise Problem(f"unknown source prefix '{scheme}:' in '{source}' (fluent:, openmoji: or art:)")


def colour(text: str) -> str:
    value = PALETTE.get(text.lower(), text)
    if not re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
        raise Problem(f"'{text}' is neither #RRGGBB nor a palette colour ({', '.join(PALETTE)})")
    return value.upper()


def parse_options(text: str) -> dict:
    options = {"pad": 0.0, "dy": 0.0, "on": None, "on_color": None, "color": None, "swap": [], "thumb": None}
    for item in text.split():
        if item == "-":
            continue
        key, equals, value = item.partition("=")
        if not equals or not value:
            raise Problem(f"option '{item}' is not key=value")
        if key in ("pad", "dy"):
            try:
                options[key] = float(value)
            except ValueError:
                raise Problem(f"{key}={value} is not a number")
            if key == "pad" and not 0 <= options[key] < 0.5:
                raise Problem(f"pad={value} must be at least 0 and below 0.5")
        elif key == "on":
            art, _, tint = value.partition(":")
            options["on"] = art
            options["on_color"] = colour(tint) if tint else None
        elif key == "color":
            options["color"] = colour(value)
        elif key == "swap":
            for pair in value.split(","):
                old, arrow, new = pair.partition(">")
                if not arrow:
                    raise Problem(f"swap '{pair}' is not FROM>TO")
                options["swap"].append((colour(old), colour(new)))
        elif key == "thumb":
            options["thumb"] = parse_thumb(value)
        else:
            raise Problem(f"unknown option '{key}' (pad, dy, on, color, swap, thumb)")
    return options


def parse_size(row: dict) -> tuple[int, int]:
    try:
        width, height = int(row.get("width", "")), int(row.get("height", ""))
    except ValueError:
        raise Problem(f"width '{row.get('width', '')}' and height '{row.get('height', '')}' must be whole pixels")
    if not (0 < width <= MAX_SIDE and 0 < height <= MAX_SIDE):
        raise Problem(f"size {width}x{height} must be 1 to {MAX_SIDE} pixels a side")
    return width, height


def parse_thumb(text: str) -> tuple[int, int]:
    width, x, height = text.partition("x")
    if not (x and width.isdigit() and height.isdigit()):
        raise Problem(f"thumbnail size '{text}' is not WIDTHxHEIGHT in whole pixels")
    if not (0 < int(width) <= MAX_SIDE and 0 < int(height) <= MAX_SIDE):
        raise Problem(f"thumbnail size '{text}' must be 1 to {MAX_SIDE} pixels a side")
    return int(width), int(height)


def thumbnail(name: str, ctx: Context) -> Path:
    """Where the small copy of picture `name` goes."""
    return ctx.out_dir / "thumbs" / f"{name}.png"


def render_steps(wrapper: Path, output: Path, thumb: tuple[int, int] | None, name: str, ctx: Context) -> list:
    """rsvg-convert of the wrapper at its own size, and again at the thumbnail's size when there is one."""
    steps = [["rsvg-convert", "-f", "png", "-o", str(output), str(wrapper)]]
    if thumb:
        steps.append(["rsvg-convert", "-f", "png", "-w", str(thumb[0]), "-h", str(thumb[1]),
                      "-o", str(thumbnail(name, ctx)), str(wrapper)])
    return steps


# ---------------------------------------------------------------- SVG composition

ATTRIBUTE = re.compile(r"([\w:.-]+)\s*=\s*(\"[^\"]*\"|'[^']*')")
ROOT = re.compile(r"<svg\b([^>]*?)(/?)>", re.S)
PROLOG = re.compile(r"<\?xml.*?\?>|<!DOCTYPE[^>]*>|<!--.*?-->", re.S)
EMOJI_IMAGE = re.compile(r"<image\b([^>]*?)\bhref\s*=\s*\"((?:fluent|openmoji|art):[^\"]+)\"([^>]*?)/>", re.S)


def attributes(text: str) -> dict[str, str]:
    return {key: value[1:-1] for key, value in ATTRIBUTE.findall(text)}


def length(text: str) -> float:
    match = re.fullmatch(r"\s*([0-9.]+)\s*(px)?\s*", text or "")
    if not match:
        raise Problem(f"cannot read SVG size '{text}'")
    return float(match.group(1))


def prefix_ids(text: str, prefix: str) -> str:
    text = re.sub(r"\bid=\"([^\"]+)\"", lambda m: f'id="{prefix}{m.group(1)}"', text)
    text = re.sub(r"url\(\s*#([^)\s]+)\s*\)", lambda m: f"url(#{prefix}{m.group(1)})", text)
    return re.sub(r"((?:xlink:)?href)=\"#([^\"]+)\"", lambda m: f'{m.group(1)}="#{prefix}{m.group(2)}"', text)


def recolour(text: str, swaps: list[tuple[str, str]]) -> str:
    for old, new in swaps:
        text = re.sub(re.escape(old) + r"\b", new, text, flags=re.I)
    return text


class Composer:
    """Builds one self-contained SVG and remembers every file it read."""

    def __init__(self, ctx: Context):
        self.ctx = ctx
        self.inputs: list[Path] = []
        self.count = 0

    def read(self, path: Path) -> str:
        if not path.exists():
            raise Problem(f"source file not found: {path}")
        if path not in self.inputs:
            self.inputs.append(path)
        return path.read_text(encoding="utf-8")

    def nested(self, source: str, box: tuple[float, float, float, float], color: str | None = None,
               swaps: list[tuple[str, str]] | None = None, depth: int = 0) -> str:
        """The source as an <svg> element filling box (x, y, w, h), aspect kept and centred."""
        if depth > 4:
            raise Problem(f"emoji images nested too deep at '{source}'")
        text = PROLOG.sub("", self.read(source_path(source, self.ctx)))
        root = ROOT.search(text)
        if root is None:
            raise Problem(f"'{source}' has no <svg> element")
        attrs = attributes(root.group(1))
        if "viewBox" not in attrs:
            attrs["viewBox"] = f"0 0 {length(attrs.get('width', ''))} {length(attrs.get('height', ''))}"
        for key in ("x", "y", "width", "height", "id", "version", "style"):
            attrs.pop(key, None)
        x, y, w, h = box
        attrs.update({"x": fmt(x), "y": fmt(y), "width": fmt(w), "height": fmt(h), "overflow": "hidden"})
        if color:
            attrs["color"] = color
        body = "" if root.group(2) else text[root.end():text.rindex("</svg>")]
        body = EMOJI_IMAGE.sub(lambda m: self.inline_image(m, depth), body)
        body = recolour(body, swaps or [])  # after inlining, so emoji placed in our art are recoloured too
        self.count += 1
        body = prefix_ids(body, f"p{self.count}-")
        start = "<svg " + " ".join(f'{key}="{recolour(value, swaps or [])}"' for key, value in attrs.items()) + ">"
        return start + body + "</svg>"

    def inline_image(self, match: re.Match, depth: int) -> str:
        attrs = attributes(match.group(1) + " " + match.group(3))
        box = tuple(float(attrs.get(key, "0")) for key in ("x", "y", "width", "height"))
        inner = self.nested(match.group(2), box, depth=depth + 1)
        extra = {k: v for k, v in attrs.items() if k in ("transform", "opacity", "filter", "style")}
        if not extra:
            return inner
        return "<g " + " ".join(f'{k}="{v}"' for k, v in extra.items()) + ">" + inner + "</g>"

    def fonts(self, text: str) -> None:
        for family, (package, files) in FONTS.items():
            if re.search(r"font-family[^;>]*" + family, text):
                for path in files:
                    if not path.exists():
                        raise Problem(f"font {family} is not installed: {path} (Debian package {package})")
                    if path not in self.inputs:
                        self.inputs.append(path)


def fmt(value: float) -> str:
    return f"{value:.3f}".rstrip("0").rstrip(".")


def compose(row: dict, ctx: Context) -> tuple[str, list[Path], tuple[int, int]]:
    """The wrapper SVG of one manifest line, the files it depends on and its pixel size."""
    width, height = parse_size(row)
    options = parse_options(row.get("options", ""))
    composer = Composer(ctx)
    parts = []
    if options["on"]:
        parts.append(composer.nested(f"art:{options['on']}", (0, 0, width, height), options["on_color"]))
    short = min(width, height)
    pad = options["pad"] * short
    box = (pad, pad + options["dy"] * short, width - 2 * pad, height - 2 * pad)
    parts.append(composer.nested(row.get("source", ""), box, options["color"], options["swap"]))
    text = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n' + "\n".join(parts) + "\n</svg>\n")
    composer.fonts(text)
    return text, composer.inputs, (width, height)


def write_text(path: Path, text: str, job: Job) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


def plan(rows: list[dict], ctx: Context) -> list[Job]:
    jobs: list[Job] = []
    errors: list[str] = []
    for row in rows:
        name = row.get("name", "")
        try:
            if not NAME.fullmatch(name):
                raise Problem(f"picture name '{name}' must be letters, digits, _ and - in /-separated folders")
            text, inputs, _ = compose(row, ctx)
            thumb = parse_options(row.get("options", ""))["thumb"]
        except Problem as problem:
            errors.append(row_error(row, str(problem)))
            continue
        wrapper = ctx.work_dir / "pictures" / f"{name}.svg"
        output = ctx.out_dir / f"{name}.png"
        jobs.append(Job(
            output=output,
            extra_outputs=[thumbnail(name, ctx)] if thumb else [],
            inputs=inputs,
            steps=[functools.partial(write_text, wrapper, text), *render_steps(wrapper, output, thumb, name, ctx)],
            label=f"picture {row.get('role') or name}",
            signature=hashlib.sha256((text + (f"thumb={thumb}" if thumb else "")).encode()).hexdigest(),
        ))
    if errors:
        raise ManifestError(errors)
    return jobs
