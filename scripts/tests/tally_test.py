#!/usr/bin/env python3
"""scripts/test's counting (scripts/test-tally.bash) over a scratch CTest tree
that builds nothing and takes its default time limit from
scripts/test-timeout.cmake, as the real trees do: a planted hang is stopped
and named as failed, each kind of skip is counted with its reason, a stage
that finds no test fails, and the closing line is printed.

Environment: CMAKE and CTEST, the build's own tools.
"""
import os
import shutil
import signal
import subprocess
import tempfile
import textwrap
import unittest

SCRIPTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CMAKE = os.environ.get("CMAKE", "cmake")
CTEST = os.environ.get("CTEST", "ctest")
# The planted hang's limit: the tree's default, short so the test is quick.
LIMIT = 3

TREE = textwrap.dedent("""\
    cmake_minimum_required(VERSION 3.25)
    project(scratch NONE)
    set(LARKSPIRE_TEST_TIMEOUT {limit})
    include({scripts}/test-timeout.cmake)
    add_test(NAME passes COMMAND true)
    add_test(NAME fails COMMAND false)
    # No TIMEOUT of its own: the tree's default stops it.
    add_test(NAME hangs COMMAND sleep {marker})
    add_test(NAME exits_77 COMMAND sh -c "echo starting; echo 'no compositor here' >&2; exit 77")
    set_tests_properties(exits_77 PROPERTIES SKIP_RETURN_CODE 77)
    # What GoogleTest writes for a GTEST_SKIP, with the skip expression
    # gtest_discover_tests sets.
    add_test(NAME Suite.SkipsItself
             COMMAND printf "[ RUN      ] Suite.SkipsItself\\\\nx.cpp:1: Skipped\\\\nneeds the superuser\\\\n[  SKIPPED ] Suite.SkipsItself (0 ms)\\\\n")
    set_tests_properties(Suite.SkipsItself PROPERTIES SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]")
    set_tests_properties(passes fails hangs exits_77 Suite.SkipsItself PROPERTIES LABELS planted)
    """)

RUN = """
. "$1/test-tally.bash"
stage "planted" run_ctest "$2" -j 5 -L planted
stage "nothing to run" run_ctest "$2" -L no-such-label
closing_lines
"""


class PlantedTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix="larkspire-tally-")
        # A sleep no other process runs, to look for once the run is over.
        cls.marker = "%d.%d" % (LIMIT * 1000, os.getpid())
        with open(os.path.join(cls.top, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(TREE.format(limit=LIMIT, scripts=SCRIPTS, marker=cls.marker))
        tree = os.path.join(cls.top, "tree")
        subprocess.run([CMAKE, "-S", cls.top, "-B", tree], check=True, capture_output=True)
        env = dict(os.environ, PATH=os.path.dirname(os.path.abspath(shutil.which(CTEST))) +
                   os.pathsep + os.environ["PATH"])
        # In a session of its own: if the default limit did not stop the
        # hang, the whole run is ended here and the test fails.
        run = subprocess.Popen(["bash", "-c", RUN, "run", SCRIPTS, tree], env=env, text=True,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               start_new_session=True)
        try:
            out, err = run.communicate(timeout=20 * LIMIT)
        except subprocess.TimeoutExpired:
            os.killpg(run.pid, signal.SIGKILL)
            out, err = run.communicate()
            err += "\nthe planted hang held the run: it had no time limit"
        cls.status, cls.output, cls.lines = run.returncode, out + err, out.splitlines()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)

    def test_the_closing_line_counts_every_test_once(self):
        self.assertEqual(self.lines[-1], "tests: 1 passed, 2 failed, 2 skipped", self.output)
        self.assertNotEqual(self.status, 0)

    def test_the_hang_is_stopped_at_the_default_limit_and_named(self):
        self.assertIn("failed: tree: hangs (Timeout)", self.lines, self.output)
        self.assertIn("failed: tree: fails (Failed)", self.lines, self.output)
        left = [pid for pid in os.listdir("/proc") if pid.isdigit() and self.runs_marker(pid)]
        self.assertEqual(left, [], "the planted hang outlived its run")

    def test_each_skip_is_listed_with_its_reason(self):
        text = "\n".join(self.lines)
        self.assertIn("skipped: tree: exits_77\n  starting\n  no compositor here\n", text)
        self.assertIn("skipped: tree: Suite.SkipsItself\n  needs the superuser\n", text)

    def test_a_stage_that_finds_no_test_fails(self):
        self.assertIn("No tests were found!!!", self.output)
        failed_stages = [line for line in self.lines if line.startswith("failed stage: ")]
        self.assertEqual(failed_stages, ["failed stage: planted", "failed stage: nothing to run"])

    def runs_marker(self, pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                return self.marker.encode() in f.read().split(b"\0")
        except OSError:
            return False


if __name__ == "__main__":
    unittest.main()
