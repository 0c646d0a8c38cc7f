"""Fonts: assets/manifest/fonts.tsv -> fonts/<name>.ttf, copied from installed Debian packages.

Columns: name, package, source (an installed font file), role.
"""
from __future__ import annotations

import re
import shutil
from pathlib import Path

from jobs import Context, Job
from manifest import ManifestError, row_error


def copy_file(source: Path, job: Job) -> None:
    shutil.copyfile(source, job.output)


def plan(rows: list[dict], ctx: Context) -> list[Job]:
    jobs, errors = [], []
    for row in rows:
        name, package, source = row.get("name", ""), row.get("package", ""), Path(row.get("source", ""))
        if not re.fullmatch(r"[A-Za-z0-9_-]+", name):
            errors.append(row_error(row, f"font name '{name}' must be letters, digits, _ and -"))
        elif not source.is_absolute() or source.suffix.lower() != ".ttf":
            errors.append(row_error(row, f"font source '{source}' must be an absolute path to a .ttf file"))
        elif not source.exists():
            errors.append(row_error(row, f"font file {source} not found (Debian package {package or '?'}; "
                                         "run tools/install-deps.sh)"))
        else:
            jobs.append(Job(output=ctx.out_dir / "fonts" / f"{name}.ttf", inputs=[source],
                            steps=[lambda job, source=source: copy_file(source, job)],
                            label=f"font {name}", signature=str(source)))
    if errors:
        raise ManifestError(errors)
    return jobs
