# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/run-mutants on a toy project of one C program and five tests: the
outcome of every kind of row, the final table in row order whatever order the
workers end in, the exit status, and a run over its time limit that neither
stalls the other workers nor leaves its tests running."""

import shutil
import subprocess
import sys
from pathlib import Path

try:
    import pytest
except ImportError:
    print("skipped: pytest is not installed (Debian package python3-pytest)")
    sys.exit(77)

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "run-mutants"

# Each test lasts 0.4 s, or 1.5 s once `slow` is 1: under the 2 s limit of one
# test, but five of them one after the other exceed the 6 s of the whole run.
PROGRAM = r"""#include <stdio.h>
#include <unistd.h>
int add(int a, int b) { return a + b; }
int main(int argc, char** argv) {
  int slow = 0;
  FILE* pids = fopen(argv[1], "a");
  fprintf(pids, "%d\n", (int)getpid());
  fclose(pids);
  usleep(slow ? 1500000 : 400000);
  return add(2, 2) == 4 ? 0 : 1;
}
"""

ROWS = [
    ("return a + b;", "return a - b;", "add subtracts"),
    ("== 4 ? 0 : 1", "== 4 ? 0 : 0", "the test always passes"),
    ("not in the file", "x", "stale text"),
    ("int", "long", "ambiguous text"),
    ("int slow = 0;", "int slow = 1;", "the tests outlast the run's time limit"),
    ("return a + b;", "return a +;", "does not compile"),
]


@pytest.fixture
def project(tmp_path):
    """A git checkout holding the script, the program, its tests and the table."""
    (tmp_path / "scripts").mkdir()
    shutil.copy(SCRIPT, tmp_path / "scripts" / "run-mutants")
    (tmp_path / "check.c").write_text(PROGRAM)
    (tmp_path / "CMakeLists.txt").write_text(f"""cmake_minimum_required(VERSION 3.16)
project(toy C)
enable_testing()
add_executable(check check.c)
foreach(n 1 2 3 4 5)
  add_test(NAME check${{n}} COMMAND check {tmp_path / "pids"})
endforeach()
""")
    (tmp_path / "scripts" / "mutants.tsv").write_text(
        "# file\toriginal\treplacement\tdescription\n" +
        "".join(f"check.c\t{old}\t{new}\t{what}\n" for old, new, what in ROWS))
    (tmp_path / ".gitignore").write_text("build*\npids\n")
    subprocess.run(["git", "init", "-q", str(tmp_path)], check=True)
    return tmp_path


def run_mutants(project, *arguments):
    return subprocess.run([sys.executable, str(project / "scripts" / "run-mutants"),
                           "--timeout", "2", "-j", "1", *arguments],
                          cwd=project, capture_output=True, text=True, timeout=120)


def running(pid):
    try:
        state = Path(f"/proc/{pid}/stat").read_text().split(")")[-1].split()[0]
    except FileNotFoundError:
        return False
    return state != "Z"


def test_every_outcome_with_three_workers(project):
    result = run_mutants(project, "--workers", "3")
    assert result.returncode == 1, result.stdout + result.stderr
    lines = result.stdout.splitlines()
    progress = lines[1:lines.index("")]
    expected = ["caught", "missed", "stale", "ambiguous", "caught", "no-build"]
    # Each row once as it ends; the slow one last, as the others did not wait.
    assert sorted(int(line.split()[0]) for line in progress) == [1, 2, 3, 4, 5, 6]
    assert progress[-1].split()[:2] == ["5", "caught"] and progress[-1].endswith("[time limit]")
    table = lines[lines.index("row result    fault") + 1:][:len(ROWS)]
    assert [line.split()[:2] for line in table] == \
        [[str(n), status] for n, status in enumerate(expected, 1)]
    assert lines[-5:] == ["2 of 6 planted faults caught.", "1 missed.", "1 stale.",
                          "1 ambiguous.", "1 no-build."]
    assert sorted(p.name for p in (project / "build-mutants").iterdir()) == \
        ["worker-1", "worker-2", "worker-3"]
    pids = (project / "pids").read_text().split()
    assert not [pid for pid in pids if running(pid)]


def test_exit_status_zero_when_every_row_is_caught(project):
    result = run_mutants(project, "--workers", "4", "1", "subtracts")
    assert result.returncode == 0, result.stdout + result.stderr
    assert result.stdout.splitlines()[-1] == "1 of 1 planted faults caught."
    # No more workers than rows.
    assert [p.name for p in (project / "build-mutants").iterdir()] == ["worker-1"]


if __name__ == "__main__":
    sys.exit(pytest.main([__file__, "-q", "-p", "no:cacheprovider"]))
