"""Text files copied into the generated directory: assets/manifest/texts.tsv.

Columns: output (path in the generated directory), source, role.
source is one file under assets/, or several joined with ' + ', which are
concatenated in that order (a blank line between them).
"""
from __future__ import annotations

import re
from pathlib import Path

from jobs import Context, Job
from manifest import ManifestError, row_error


def concatenate(sources: list[Path], job: Job) -> None:
    # Bytes, so a single table is copied exactly (line ends and byte-order mark kept).
    parts = [path.read_bytes() for path in sources]
    if len(parts) > 1:
        parts = [part if part.endswith(b"\n") else part + b"\n" for part in parts]
    job.output.write_bytes(b"\n".join(parts))


def plan(rows: list[dict], ctx: Context) -> list[Job]:
    jobs, errors = [], []
    for row in rows:
        output = row.get("output", "")
        if not re.fullmatch(r"[A-Za-z0-9_\-./]+", output) or ".." in output or output.startswith("/"):
            errors.append(row_error(row, f"output '{output}' must be a relative path inside the generated directory"))
            continue
        names = [part.strip() for part in row.get("source", "").split(" + ") if part.strip()]
        sources = [ctx.assets_dir / name for name in names]
        missing = [name for name, path in zip(names, sources) if not path.is_file()]
        if not names:
            errors.append(row_error(row, f"'{output}' has no source"))
        elif missing:
            errors.append(row_error(row, f"source of '{output}' not found: " + ", ".join(f"assets/{m}" for m in missing)))
        else:
            jobs.append(Job(output=ctx.out_dir / output, inputs=list(sources),
                            steps=[lambda job, sources=sources: concatenate(sources, job)],
                            label=f"text {output}", signature=" + ".join(names)))
    if errors:
        raise ManifestError(errors)
    return jobs
