"""The pipeline runner on a small source tree with a made-up kind 'notes'.

Each notes job copies its source upper-cased and appends its name to a run
log, so a test sees exactly which jobs ran.
"""
from __future__ import annotations

import os
import re
import sys
import time
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

from support import run_pipeline, scratch_dir, write  # noqa: E402

NOTES_KIND = '''
from pathlib import Path
from jobs import Job

def make(job, sources, log):
    job.output.write_text("".join(path.read_text().upper() for path in sources))
    with open(log, "a") as handle:
        handle.write(job.output.stem + "\\n")

def plan(rows, ctx):
    log = ctx.work_dir.parent / "ran.log"
    jobs = []
    for row in rows:
        # The step reads the very list given as inputs: the runner must not add to it.
        sources = [ctx.assets_dir / "src" / row["source"]]
        jobs.append(Job(output=ctx.out_dir / "notes" / (row["name"] + ".txt"), inputs=sources,
                        steps=[lambda job, sources=sources: make(job, sources, log)],
                        label="note " + row["name"], signature=row.get("flavour", "")))
    return jobs
'''


class NotesTree:
    """assets/manifest/notes.tsv with rows a, b and c and their source files."""

    def __init__(self, root: Path):
        self.root = root
        self.sources = {name: write(root / f"assets/src/{name}.txt", f"{name} text\n") for name in "abc"}
        self.kind = write(root / "tools/assets/kinds/notes.py", NOTES_KIND)
        self.manifest(["a\ta.txt\tplain", "b\tb.txt\tplain", "c\tc.txt\tplain"])

    def manifest(self, lines: list[str]) -> None:
        write(self.root / "assets/manifest/notes.tsv", "# made-up kind\nname\tsource\tflavour\n" + "\n".join(lines) + "\n")

    def output(self, name: str) -> Path:
        return self.root / f"build/assets/notes/{name}.txt"

    def ran(self) -> list[str]:
        log = self.root / "build/ran.log"
        names = log.read_text().split() if log.exists() else []
        log.unlink(missing_ok=True)
        return sorted(names)

    def build(self, *args: str, env: dict | None = None):
        result = run_pipeline(self.root, *args, env=env)
        return result


class IncrementalRuns(unittest.TestCase):
    def setUp(self):
        self.tree = NotesTree(scratch_dir(self.addCleanup))
        first = self.tree.build()
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertEqual(self.tree.ran(), ["a", "b", "c"], "a clean run makes every output")
        self.assertEqual(self.tree.output("b").read_text(), "B TEXT\n", "exactly its own source")

    def test_second_run_without_changes_runs_nothing_and_keeps_outputs(self):
        before = {n: self.tree.output(n).stat().st_mtime_ns for n in "abc"}
        again = self.tree.build()
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(self.tree.ran(), [], "an unchanged tree must not run any job")
        self.assertIn("3 up to date, 0 built", again.stdout)
        self.assertEqual({n: self.tree.output(n).stat().st_mtime_ns for n in "abc"}, before)

    def test_only_jobs_whose_inputs_changed_run_again(self):
        cases = [
            ("touched, same content", lambda: os.utime(self.tree.sources["a"], ns=(time.time_ns(),) * 2), []),
            ("content changed", lambda: self.tree.sources["a"].write_text("new a\n"), ["a"]),
            ("signature changed", lambda: self.tree.manifest(["a\ta.txt\tplain", "b\tb.txt\tspicy", "c\tc.txt\tplain"]), ["b"]),
            ("kind module edited", lambda: self.tree.kind.write_text(NOTES_KIND + "\n# edited\n"), ["a", "b", "c"]),
        ]
        for what, change, expected in cases:
            with self.subTest(what):
                change()
                result = self.tree.build()
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.tree.ran(), expected)
        self.assertEqual(self.tree.output("a").read_text(), "NEW A\n")

    def test_deleted_output_is_made_again(self):
        self.tree.output("c").unlink()
        self.assertEqual(self.tree.build().returncode, 0)
        self.assertEqual(self.tree.ran(), ["c"])
        self.assertTrue(self.tree.output("c").exists())

    def test_output_of_a_removed_manifest_line_is_removed(self):
        self.tree.manifest(["a\ta.txt\tplain", "c\tc.txt\tplain"])
        result = self.tree.build()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertFalse(self.tree.output("b").exists(), "a picture nobody lists must not linger")
        self.assertTrue(self.tree.output("a").exists() and self.tree.output("c").exists())

    def test_stamp_and_depfile_name_the_inputs(self):
        stamp, depfile = self.tree.root / "build/assets.stamp", self.tree.root / "build/assets.d"
        result = self.tree.build("--stamp", str(stamp), "--depfile", str(depfile))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(stamp.exists())
        deps = depfile.read_text()
        self.assertTrue(deps.startswith(str(stamp) + ":"), deps[:200])
        for path in [*self.tree.sources.values(), self.tree.kind, self.tree.root / "assets/manifest/notes.tsv"]:
            self.assertIn(str(path), deps)


class Parallel(unittest.TestCase):
    def test_many_jobs_in_parallel_each_run_once_with_numbered_progress(self):
        tree = NotesTree(scratch_dir(self.addCleanup))
        names = [f"n{i:02d}" for i in range(24)]
        for name in names:
            write(tree.root / f"assets/src/{name}.txt", name)
        tree.manifest([f"{name}\t{name}.txt\tplain" for name in names])
        result = tree.build("--jobs", "6")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(tree.ran(), names)
        numbers = sorted(int(m) for m in re.findall(r"^\[(\d+)/24\] note n\d\d$", result.stdout, re.M))
        self.assertEqual(numbers, list(range(1, 25)), result.stdout)


class Failures(unittest.TestCase):
    """Each fault stops the run with exit 1 and one line that says what to fix."""

    def setUp(self):
        self.tree = NotesTree(scratch_dir(self.addCleanup))

    def assertOneLine(self, result, *fragments):
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        lines = result.stderr.strip().splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        for fragment in fragments:
            self.assertIn(fragment, lines[0])
        return lines[0]

    def test_missing_source_names_manifest_file_and_line(self):
        self.tree.sources["b"].unlink()
        line = self.assertOneLine(self.tree.build(), "assets/manifest/notes.tsv:4", "note b", "assets/src/b.txt")
        self.assertTrue(line.startswith("assets/manifest/notes.tsv:4:"), line)
        self.assertFalse(self.tree.output("a").exists(), "nothing is built from a broken manifest")

    def test_manifest_without_kind_module_is_reported(self):
        write(self.tree.root / "assets/manifest/songs.tsv", "name\nx\n")
        self.assertOneLine(self.tree.build(), "assets/manifest/songs.tsv", "tools/assets/kinds/songs.py")

    def test_line_with_more_fields_than_the_header(self):
        self.tree.manifest(["a\ta.txt\tplain\textra"])
        self.assertOneLine(self.tree.build(), "assets/manifest/notes.tsv:3", "4 tab-separated fields")

    def test_missing_tool_is_named_with_its_package(self):
        write(self.tree.kind, NOTES_KIND.replace('steps=[lambda job, sources=sources: make(job, sources, log)]',
                                                 'steps=[["rsvg-convert", "-o", str(ctx.out_dir / "x.png"), "in.svg"]]'))
        empty = self.tree.root / "no-tools"
        empty.mkdir()
        self.assertOneLine(self.tree.build(env={"PATH": str(empty)}), "missing tool 'rsvg-convert'", "librsvg2-bin")

    def test_missing_npm_is_named_when_picture_packages_are_listed(self):
        write(self.tree.root / "tools/assets/package.json", '{"name": "x", "version": "1.0.0"}\n')
        empty = self.tree.root / "no-tools"
        empty.mkdir()
        self.assertOneLine(self.tree.build(env={"PATH": str(empty)}), "missing tool 'npm'")

    def test_failing_step_names_the_job_leaves_no_output_and_is_retried(self):
        script = write(self.tree.root / "fail.py", "import sys\nprint('bad input', file=sys.stderr)\nsys.exit(3)\n")
        write(self.tree.kind, NOTES_KIND.replace(
            'steps=[lambda job, sources=sources: make(job, sources, log)]',
            'steps=[lambda job, sources=sources: make(job, sources, log)] + '
            f'([[{sys.executable!r}, {str(script)!r}]] if row["name"] == "b" else [])'))
        self.assertOneLine(self.tree.build("--jobs", "1"), "FAILED: note b", "exited 3", "bad input")
        self.assertFalse(self.tree.output("b").exists(), "a half-made output must not pass for a good one")
        script.write_text("")
        self.tree.ran()
        result = self.tree.build()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("b", self.tree.ran(), "the failed job runs again once fixed")

    def test_unknown_kind_asked_for(self):
        self.assertOneLine(self.tree.build("--kinds", "notes,paintings"), "assets/manifest/paintings.tsv")


if __name__ == "__main__":
    unittest.main()
