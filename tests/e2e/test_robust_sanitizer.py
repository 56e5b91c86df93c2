"""A sanitizer report in the game's stderr fails the run.

In the sanitized build a fault the sanitizers find is printed on stderr; a
run of the game must fail then, whether the game went on, ended with
status 0 (a report that does not halt), or was ended by the test. A stand-in
for the game prints each kind of report, and a run of it must fail; one
that prints only the sound library's usual complaints must not.
"""

import os
import shutil
import sys
import tempfile
import time


import tarnowen_e2e as e2e
from tarnowen_e2e import E2EFailure, check
from tarnowen_e2e.robust import RobustRun

REPORTS = {
    "address": "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010",
    "undefined behaviour": "tarnowen/rules/moves.cpp:31:17: runtime error: index 16 out of bounds "
                           "for type 'int [16]'",
    "leak": "==4242==ERROR: LeakSanitizer: detected memory leaks",
}
HARMLESS = "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default"


class StandIn:
    """Options whose "binary" is a shell script printing `text` on stderr,
    then either ending with status 0 or waiting to be ended."""

    def __init__(self, opts, text, waits):
        self.tmp = tempfile.mkdtemp(prefix="tarnowen-standin-")
        self.binary = os.path.join(self.tmp, "tarnowen")
        said = os.path.join(self.tmp, "stderr.txt")
        with open(said, "w") as f:
            f.write(text + "\n")
        with open(self.binary, "w") as f:
            f.write("#!/bin/sh\n"
                    f"cat '{said}' >&2\n"
                    + ("exec sleep 30\n" if waits else "exit 0\n"))
        os.chmod(self.binary, 0o755)
        self.data = opts.data
        self.tools = opts.tools

    def close(self):
        shutil.rmtree(self.tmp, ignore_errors=True)


def run_stand_in(opts, text, waits):
    """Runs the stand-in the way a test runs the game; gives the failure the
    run ended with, or None."""
    stand_in = StandIn(opts, text, waits)
    try:
        with RobustRun(stand_in) as run:
            run.start(wait_window=False)
            if waits:
                time.sleep(0.5)           # the test is done while the game still runs
            else:
                check(run.finish() == 0, "the stand-in did not end with status 0")
        return None
    except E2EFailure as failure:
        return str(failure)
    finally:
        stand_in.close()


def test_reports_fail_the_run(opts):
    for kind, line in REPORTS.items():
        for waits in (False, True):
            how = "while the game still runs" if waits else "after a clean exit"
            failure = run_stand_in(opts, line, waits)
            check(failure is not None, f"a {kind} report {how} did not fail the run")
            check("sanitizer report" in failure and line in failure,
                  f"the failure for a {kind} report {how} does not show it: {failure!r}")


def test_other_output_passes(opts):
    for waits in (False, True):
        failure = run_stand_in(opts, HARMLESS, waits)
        check(failure is None, f"a run with only the sound library's output failed: {failure}")


if __name__ == "__main__":
    sys.exit(e2e.main([
        ("a sanitizer report fails the run", test_reports_fail_the_run),
        ("other output does not", test_other_output_passes),
    ]))
