"""Find-in-image levels: assets/manifest/find_in_image.tsv -> a wide picture and its level file.

Columns: name, level, source, width, height, thumb, role.
  name    the picture, <name>.png in the generated directory
  thumb   WxH: the picture drawn small too, thumbs/<name>.png (the level selector's)
  level   the level file, <level>.txt in the generated directory
  source  art:<file.svg>, a landscape of our art and emoji placed with
          <image href="fluent:..." x=".." y=".." width=".." height=".."/>
The picture is drawn as the pictures kind draws an art source. Every <image>
carrying data-find="<what>" is a findable thing: its box's centre, in picture
pixels from the top-left corner, is one spot of the level file, in the order
of the source. Both outputs come from the one composition, so the spots always
lie on the things drawn. A findable image must not be transformed (its box
would not be where it is drawn) and a level needs MIN_SPOTS of them.
"""
from __future__ import annotations

import functools
import hashlib
import importlib.util
import re
from pathlib import Path

from jobs import Context, Job
from manifest import ManifestError, row_error

MIN_SPOTS = 12
_HERE = Path(__file__).resolve().parent
_NAME = re.compile(r"[A-Za-z0-9_][A-Za-z0-9_\-]*(/[A-Za-z0-9_][A-Za-z0-9_\-]*)*")
_FINDABLE = re.compile(r"<image\b[^>]*\bdata-find\s*=[^>]*/>", re.S)


def _pictures():
    spec = importlib.util.spec_from_file_location("cloudhop_find_in_image_pictures", _HERE / "pictures.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


pictures = _pictures()
Problem = pictures.Problem


def spots(svg: str, size: tuple[int, int]) -> list[tuple[float, float]]:
    """The centres of the findable images of an art SVG, in picture pixels."""
    root = pictures.ROOT.search(pictures.PROLOG.sub("", svg))
    if root is None:
        raise Problem("the source has no <svg> element")
    attrs = pictures.attributes(root.group(1))
    view = attrs.get("viewBox") or f"0 0 {pictures.length(attrs.get('width', ''))} {pictures.length(attrs.get('height', ''))}"
    box = [float(v) for v in view.replace(",", " ").split()]
    if len(box) != 4 or box[2] <= 0 or box[3] <= 0:
        raise Problem(f"the source's viewBox '{view}' is not four numbers with a size")
    # The art is fitted into the picture, aspect kept and centred, as the pictures kind places it.
    width, height = size
    scale = min(width / box[2], height / box[3])
    left, top = (width - box[2] * scale) / 2, (height - box[3] * scale) / 2
    out = []
    for element in _FINDABLE.finditer(svg):
        image = pictures.attributes(element.group(0))
        what = image.get("data-find", "?")
        if "transform" in image:
            raise Problem(f"findable '{what}' is transformed; place it with x, y, width and height only")
        try:
            x, y, w, h = (float(image.get(key, "0")) for key in ("x", "y", "width", "height"))
        except ValueError:
            raise Problem(f"findable '{what}' has a box that is not numbers")
        cx, cy = left + (x + w / 2 - box[0]) * scale, top + (y + h / 2 - box[1]) * scale
        if not (0 <= cx <= width and 0 <= cy <= height):
            raise Problem(f"findable '{what}' lies outside the picture")
        out.append((cx, cy))
    return out


def level_text(points: list[tuple[float, float]]) -> str:
    lines = [f"[{pictures.fmt(x)},{pictures.fmt(y)}]" for x, y in points]
    return "[\n" + ",\n".join(lines) + "\n]\n"


def plan(rows: list[dict], ctx: Context) -> list[Job]:
    jobs, errors = [], []
    for row in rows:
        name, level = row.get("name", ""), row.get("level", "")
        try:
            for value in (name, level):
                if not _NAME.fullmatch(value):
                    raise Problem(f"'{value}' must be letters, digits, _ and - in /-separated folders")
            text, inputs, size = pictures.compose({**row, "options": "-"}, ctx)
            thumb = pictures.parse_thumb(row.get("thumb", ""))
            found = spots(pictures.source_path(row.get("source", ""), ctx).read_text(encoding="utf-8"), size)
            if len(found) < MIN_SPOTS:
                raise Problem(f"{len(found)} findable images; a level needs at least {MIN_SPOTS}")
        except Problem as problem:
            errors.append(row_error(row, str(problem)))
            continue
        wrapper = ctx.work_dir / "find_in_image" / f"{name}.svg"
        output, level_file = ctx.out_dir / f"{name}.png", ctx.out_dir / f"{level}.txt"
        listing = level_text(found)
        jobs.append(Job(
            output=output,
            extra_outputs=[level_file, pictures.thumbnail(name, ctx)],
            inputs=inputs,
            steps=[functools.partial(pictures.write_text, wrapper, text),
                   *pictures.render_steps(wrapper, output, thumb, name, ctx),
                   functools.partial(pictures.write_text, level_file, listing)],
            label=f"find-in-image level {row.get('role') or name}",
            signature=hashlib.sha256((text + listing + f"thumb={thumb}").encode()).hexdigest(),
        ))
    if errors:
        raise ManifestError(errors)
    return jobs
