#!/usr/bin/env python3
"""Builds the generated content of the game from assets/manifest/*.tsv.

    pipeline.py --out-dir BUILD/assets --work-dir BUILD/tools/assets/work [--jobs N]

Each manifest <kind>.tsv is planned by tools/assets/kinds/<kind>.py into jobs
(see jobs.py). A job runs again only when its inputs, steps or signature
changed since its stamp was written, so a run that changes nothing is quick.
"""
from __future__ import annotations

import sys

sys.dont_write_bytecode = True  # importing the kinds must leave no __pycache__ in the checkout

import argparse
import concurrent.futures
import functools
import hashlib
import importlib.util
import json
import os
import shutil
import subprocess
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from jobs import Context, Job  # noqa: E402
from manifest import ManifestError, read_manifest  # noqa: E402

# Where each tool comes from, so a missing one can be installed at once.
TOOL_PACKAGES = {
    "rsvg-convert": "librsvg2-bin",
    "sox": "sox",
    "fluidsynth": "fluidsynth",
    "espeak-ng": "espeak-ng",
    "npm": "npm",
    "oggenc": "vorbis-tools",
}


class PipelineError(Exception):
    """Stops the run; every message is one line meant for whoever builds."""

    def __init__(self, messages: list[str] | str):
        self.messages = [messages] if isinstance(messages, str) else list(messages)
        super().__init__("\n".join(self.messages))


def missing_tool(name: str) -> PipelineError:
    package = TOOL_PACKAGES.get(name)
    hint = f" (Debian package {package}; run tools/install-deps.sh)" if package else ""
    return PipelineError(f"content pipeline: missing tool '{name}'{hint}")


def shown(path: Path, root: Path) -> str:
    try:
        return str(path.relative_to(root))
    except ValueError:
        return str(path)


# ---------------------------------------------------------------- npm packages

def install_npm_packages(source_root: Path, work_dir: Path, log) -> Path:
    """Installs the picture packages of tools/assets/package.json into the build tree, once."""
    npm_dir = work_dir / "npm"
    node_modules = npm_dir / "node_modules"
    package_json = source_root / "tools/assets/package.json"
    if not package_json.exists():
        return node_modules
    lock = package_json.with_name("package-lock.json")
    wanted = hashlib.sha256(package_json.read_bytes() + (lock.read_bytes() if lock.exists() else b"")).hexdigest()
    stamp = npm_dir / "installed.sha256"
    if node_modules.is_dir() and stamp.exists() and stamp.read_text().strip() == wanted:
        return node_modules
    npm = shutil.which("npm")
    if npm is None:
        raise missing_tool("npm")
    npm_dir.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(package_json, npm_dir / "package.json")
    if lock.exists():
        shutil.copyfile(lock, npm_dir / "package-lock.json")
    verb = "ci" if lock.exists() else "install"
    log(f"[npm] {verb} picture packages into {npm_dir}")
    result = subprocess.run([npm, verb, "--prefix", str(npm_dir), "--no-audit", "--no-fund", "--loglevel=error"],
                            capture_output=True, text=True)
    if result.returncode != 0:
        last = (result.stderr.strip().splitlines() or ["no output"])[-1]
        raise PipelineError(f"content pipeline: npm {verb} failed (exit {result.returncode}): {last}")
    stamp.write_text(wanted + "\n")
    return node_modules


# ---------------------------------------------------------------- planning

def load_kind_module(path: Path):
    spec = importlib.util.spec_from_file_location(f"cloudhop_kind_{path.stem}", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def plan_kind(kind: str, manifest: Path, module_path: Path, ctx: Context) -> list[Job]:
    root = ctx.source_root
    rows = read_manifest(manifest, shown(manifest, root))
    module = load_kind_module(module_path)
    if not hasattr(module, "plan"):
        raise PipelineError(f"{shown(module_path, root)}: has no plan(rows, ctx)")
    try:
        jobs = list(module.plan(rows, ctx))
    except ManifestError:
        raise
    except Exception as error:  # a broken kind module must still give one clear line
        raise PipelineError(f"{shown(module_path, root)}: plan failed: {type(error).__name__}: {error}")
    for job in jobs:
        # Editing a kind module changes how its outputs are made. A new list: the kind may
        # share its own list with a step.
        if module_path not in job.inputs:
            job.inputs = [*job.inputs, module_path]
    missing = [(job, path) for job in jobs for path in job.inputs if not path.exists()]
    if missing:
        raise PipelineError([missing_source_message(module, rows, ctx, job, path) for job, path in missing])
    return jobs


def missing_source_message(module, rows, ctx: Context, job: Job, path: Path) -> str:
    """Names the manifest line behind a missing input, found by planning the rows one at a time."""
    root = ctx.source_root
    for row in rows:
        try:
            single = module.plan([row], ctx)
        except Exception:
            continue
        if any(path in j.inputs for j in single):
            return f"{row.where}: source of '{job.label}' not found: {shown(path, root)}"
    return f"{job.label}: input not found: {shown(path, root)}"


def plan_all(ctx: Context, only: set[str] | None) -> list[Job]:
    root = ctx.source_root
    manifests = sorted((ctx.assets_dir / "manifest").glob("*.tsv"))
    errors: list[str] = []
    planned: list[tuple[str, Path, Path]] = []
    for manifest in manifests:
        kind = manifest.stem
        if only is not None and kind not in only:
            continue
        module_path = root / "tools/assets/kinds" / f"{kind}.py"
        if not module_path.exists():
            errors.append(f"{shown(manifest, root)}: no module {shown(module_path, root)} for kind '{kind}'")
        else:
            planned.append((kind, manifest, module_path))
    if only is not None:
        for kind in sorted(only - {k for k, _, _ in planned} - {m.stem for m in manifests}):
            errors.append(f"content pipeline: no manifest assets/manifest/{kind}.tsv")
    jobs: list[Job] = []
    for kind, manifest, module_path in planned:
        try:
            jobs += plan_kind(kind, manifest, module_path, ctx)
        except (ManifestError, PipelineError) as error:
            errors += error.messages
    errors += duplicate_outputs(jobs, ctx)
    if errors:
        raise PipelineError(errors)
    return jobs


def duplicate_outputs(jobs: list[Job], ctx: Context) -> list[str]:
    seen: dict[Path, str] = {}
    errors = []
    for job in jobs:
        for output in [job.output, *job.extra_outputs]:
            if output in seen:
                errors.append(f"'{job.label}' and '{seen[output]}' both make {shown(output, ctx.out_dir)}")
            seen[output] = job.label
    return errors


# ---------------------------------------------------------------- stamps

def step_identity(step) -> str:
    if isinstance(step, list):
        return json.dumps([str(part) for part in step])
    if isinstance(step, functools.partial):
        args = repr(step.args) + repr(sorted(step.keywords.items()))
        return f"{step_identity(step.func)}({hashlib.sha256(args.encode()).hexdigest()})"
    return f"{getattr(step, '__module__', '?')}.{getattr(step, '__qualname__', repr(step))}"


def job_key(job: Job) -> dict:
    return {
        "signature": job.signature,
        "steps": [step_identity(step) for step in job.steps],
        "outputs": [str(p) for p in [job.output, *job.extra_outputs]],
    }


def file_hash(path: Path) -> str:
    digest = hashlib.sha256()
    with path.open("rb") as handle:
        for block in iter(lambda: handle.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def stamp_path(job: Job, work_dir: Path) -> Path:
    return work_dir / "stamps" / (hashlib.sha1(str(job.output).encode()).hexdigest() + ".json")


def input_record(path: Path, old: dict | None) -> dict:
    info = path.stat()
    if old and old["mtime_ns"] == info.st_mtime_ns and old["size"] == info.st_size:
        return old
    return {"mtime_ns": info.st_mtime_ns, "size": info.st_size, "sha256": file_hash(path)}


def is_up_to_date(job: Job, work_dir: Path) -> bool:
    """True when the outputs exist and nothing that made them changed.

    A touched input whose content is the same still counts as unchanged; its
    new time is written back so the next check needs no hashing."""
    path = stamp_path(job, work_dir)
    if not path.exists() or not all(p.exists() for p in [job.output, *job.extra_outputs]):
        return False
    try:
        stamp = json.loads(path.read_text())
    except (OSError, ValueError):
        return False
    if stamp.get("key") != job_key(job) or set(stamp.get("inputs", {})) != {str(p) for p in job.inputs}:
        return False
    refreshed = {}
    for name, old in stamp["inputs"].items():
        now = input_record(Path(name), old)
        if now["sha256"] != old["sha256"]:
            return False
        refreshed[name] = now
    if refreshed != stamp["inputs"]:
        write_stamp(job, work_dir, refreshed)
    return True


def write_stamp(job: Job, work_dir: Path, records: dict | None = None) -> None:
    if records is None:
        records = {str(p): input_record(p, None) for p in job.inputs}
    path = stamp_path(job, work_dir)
    path.parent.mkdir(parents=True, exist_ok=True)
    temporary = path.with_suffix(".tmp")
    temporary.write_text(json.dumps({"key": job_key(job), "inputs": records}, indent=0))
    temporary.replace(path)


# ---------------------------------------------------------------- running

def check_tools(jobs: list[Job]) -> None:
    for job in jobs:
        for step in job.steps:
            if isinstance(step, list) and not os.path.isabs(str(step[0])) and shutil.which(str(step[0])) is None:
                raise missing_tool(str(step[0]))


def run_job(job: Job) -> None:
    for output in [job.output, *job.extra_outputs]:
        output.parent.mkdir(parents=True, exist_ok=True)
    for step in job.steps:
        if isinstance(step, list):
            argv = [str(part) for part in step]
            try:
                result = subprocess.run(argv, capture_output=True, text=True)
            except FileNotFoundError:
                raise missing_tool(argv[0])
            if result.returncode != 0:
                last = (result.stderr.strip().splitlines() or result.stdout.strip().splitlines() or ["no output"])[-1]
                raise PipelineError(f"FAILED: {job.label}: {Path(argv[0]).name} exited {result.returncode}: {last}")
        else:
            try:
                step(job)
            except FileNotFoundError as error:
                name = error.filename
                if isinstance(name, str) and os.sep not in name and name in TOOL_PACKAGES:
                    raise missing_tool(name)
                raise PipelineError(f"FAILED: {job.label}: {error}")
            except PipelineError:
                raise
            except Exception as error:
                raise PipelineError(f"FAILED: {job.label}: {type(error).__name__}: {error}")
    for output in [job.output, *job.extra_outputs]:
        if not output.exists():
            raise PipelineError(f"FAILED: {job.label}: did not make {output}")


def remove_outputs(job: Job) -> None:
    for output in [job.output, *job.extra_outputs]:
        output.unlink(missing_ok=True)


def run_jobs(jobs: list[Job], work_dir: Path, workers: int, log) -> None:
    total = len(jobs)
    counter = iter(range(1, total + 1))
    lock = threading.Lock()
    failures: list[str] = []
    stop = threading.Event()

    def one(job: Job) -> None:
        if stop.is_set():
            return
        with lock:
            log(f"[{next(counter)}/{total}] {job.label}")
        try:
            run_job(job)
            write_stamp(job, work_dir)
        except PipelineError as error:
            remove_outputs(job)
            stamp_path(job, work_dir).unlink(missing_ok=True)
            with lock:
                failures.extend(error.messages)
            stop.set()

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, workers)) as pool:
        list(pool.map(one, jobs))
    if failures:
        raise PipelineError(failures)


def prune_stale(jobs: list[Job], out_dir: Path, work_dir: Path, log) -> None:
    """Removes what an earlier run made for manifest lines that are gone."""
    record = work_dir / "outputs.txt"
    now = {str(p) for job in jobs for p in [job.output, *job.extra_outputs]}
    if record.exists():
        for name in set(record.read_text().splitlines()) - now:
            path = Path(name)
            if path.is_relative_to(out_dir) and path.exists():
                path.unlink()
                log(f"removed stale {shown(path, out_dir)}")
    record.parent.mkdir(parents=True, exist_ok=True)
    record.write_text("".join(f"{name}\n" for name in sorted(now)))


def write_depfile(depfile: Path, target: Path, jobs: list[Job], extra: list[Path]) -> None:
    def escape(path: Path) -> str:
        return str(path).replace("\\", "\\\\").replace(" ", "\\ ").replace("#", "\\#").replace("$", "$$")

    inputs = sorted({p for job in jobs for p in job.inputs} | set(extra))
    depfile.parent.mkdir(parents=True, exist_ok=True)
    depfile.write_text(escape(target) + ": \\\n" + " \\\n".join("  " + escape(p) for p in inputs) + "\n")


# ---------------------------------------------------------------- main

def usable_cores() -> int:
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def parse_args(argv: list[str]) -> argparse.Namespace:
    parser = argparse.ArgumentParser(description="Builds the generated content of the game.")
    parser.add_argument("--source-root", type=Path, default=HERE.parent.parent, help="the checkout")
    parser.add_argument("--out-dir", type=Path, required=True, help="generated assets directory")
    parser.add_argument("--work-dir", type=Path, required=True, help="scratch space in the build tree")
    parser.add_argument("--jobs", "-j", type=int, default=usable_cores())
    parser.add_argument("--kinds", help="comma-separated kinds to build (default: every manifest)")
    parser.add_argument("--stamp", type=Path, help="file touched after a successful run")
    parser.add_argument("--depfile", type=Path, help="Makefile-style list of every input, for Ninja")
    parser.add_argument("--quiet", action="store_true", help="no progress lines")
    return parser.parse_args(argv)


def run(argv: list[str]) -> int:
    args = parse_args(argv)
    started = time.monotonic()

    def log(text: str) -> None:
        if not args.quiet:
            print(text, flush=True)

    root = args.source_root.resolve()
    out_dir = args.out_dir.resolve()
    work_dir = args.work_dir.resolve()
    try:
        node_modules = install_npm_packages(root, work_dir, log)
        ctx = Context(source_root=root, assets_dir=root / "assets", out_dir=out_dir,
                      work_dir=work_dir, node_modules=node_modules)
        only = set(args.kinds.split(",")) if args.kinds else None
        jobs = plan_all(ctx, only)
        dirty = [job for job in jobs if not is_up_to_date(job, work_dir)]
        check_tools(dirty)
        run_jobs(dirty, work_dir, args.jobs, log)
        if only is None:
            prune_stale(jobs, out_dir, work_dir, log)
    except PipelineError as error:
        for message in error.messages:
            print(message, file=sys.stderr, flush=True)
        return 1
    if args.depfile and args.stamp:
        manifests = sorted((root / "assets/manifest").glob("*.tsv"))
        write_depfile(args.depfile, args.stamp.resolve(), jobs, manifests)
    if args.stamp:
        args.stamp.parent.mkdir(parents=True, exist_ok=True)
        args.stamp.touch()
    log(f"content: {len(jobs) - len(dirty)} up to date, {len(dirty)} built in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(run(sys.argv[1:]))
