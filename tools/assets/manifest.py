"""Reading assets/manifest/<kind>.tsv and reporting mistakes in it.

A row is a plain dict (header = keys) that also knows where it came from, so
a kind module can name the manifest file and line in its error messages.
"""
from __future__ import annotations

from pathlib import Path


class Row(dict):
    """One manifest line: column name -> stripped text ('' for a missing cell)."""

    def __init__(self, values: dict[str, str], manifest: Path, line: int, where: str):
        super().__init__(values)
        self.manifest = manifest
        self.line = line
        self.where = where  # "assets/manifest/pictures.tsv:12", for messages


class ManifestError(Exception):
    """Content mistakes found while planning; each message is one line for the author."""

    def __init__(self, messages: list[str] | str):
        self.messages = [messages] if isinstance(messages, str) else list(messages)
        super().__init__("\n".join(self.messages))


def row_error(row: dict, text: str) -> str:
    where = getattr(row, "where", "manifest")
    return f"{where}: {text}"


def read_manifest(path: Path, shown_as: str) -> list[Row]:
    """Tab-separated, '#' lines and blank lines ignored, first remaining line is the header."""
    header: list[str] | None = None
    rows: list[Row] = []
    errors: list[str] = []
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        cells = [cell.strip() for cell in raw.split("\t")]
        if header is None:
            header = cells
            continue
        where = f"{shown_as}:{number}"
        if len(cells) > len(header):
            errors.append(f"{where}: {len(cells)} tab-separated fields, the header has {len(header)}")
            continue
        cells += [""] * (len(header) - len(cells))
        rows.append(Row(dict(zip(header, cells)), path, number, where))
    if errors:
        raise ManifestError(errors)
    return rows
