"""The unit of work of the content pipeline.

Each kind of content (pictures, sounds, voices, ...) has a module in kinds/ with
    def plan(rows: list[dict[str, str]], ctx: Context) -> list[Job]
where rows are the lines of assets/manifest/<kind>.tsv (header = keys).
The pipeline runs the jobs in parallel and skips a job whose output is newer
than all its inputs and whose signature did not change.
"""
from __future__ import annotations

from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Union

# A step is a command (argv list, run without a shell) or a Python callable
# taking the job (for work that is easier in Python, e.g. writing a file).
Step = Union[list[str], Callable[["Job"], None]]


@dataclass
class Context:
    source_root: Path      # the checkout
    assets_dir: Path       # assets/ in the checkout (authored content)
    out_dir: Path          # generated assets directory in the build tree
    work_dir: Path         # scratch space in the build tree (intermediate files)
    node_modules: Path     # where npm installed the picture packages


@dataclass
class Job:
    output: Path                       # the one file this job produces
    inputs: list[Path]                 # files whose change makes the job run again
    steps: list[Step]
    label: str                         # shown in progress lines, e.g. "picture card Velda 1"
    signature: str = ""                # extra text that, when changed, reruns the job
    extra_outputs: list[Path] = field(default_factory=list)
