"""The entry of every end-to-end test: `main(cases)`.

A test file lists its cases, (name, function) or (name, function,
KnownFault), and ends with `sys.exit(main(CASES))`. `main` reads the
options every test takes (--binary, --data, --tools), starts the test's own
X server (1024 by 768 unless `screen` asks for another size), runs the
cases in order on it, prints each one's time and gives the exit status: 1
when any failed. Each test process has its own X server, and each run of
the game its own HOME and working copy, so tests may run side by side.
"""

import argparse
import sys
import time
import traceback

from .errors import E2EFailure, EnvironmentFailure
from .xdisplay import DEFAULT_SIZE, XServer


def options(argv=None):
    p = argparse.ArgumentParser()
    p.add_argument("--binary", required=True, help="the built tarnowen program")
    p.add_argument("--data", required=True, help="the data/ folder the game loads")
    p.add_argument("--tools", help="the build's tools/ folder")
    return p.parse_args(argv)


class KnownFault:
    """Marks a case that shows a fault of the game not yet mended: its
    failure is expected and reported, and its passing fails the run so the
    mark is taken away once the game is right."""

    def __init__(self, why):
        self.why = why


def run_case(name, fn, opts, known=None):
    """Runs one case; gives True when it passed (as marked)."""
    t = time.monotonic()
    try:
        fn(opts)
        took = time.monotonic() - t
        if known:
            print(f"FAIL {name} ({took:.1f} s): passed although marked as the known "
                  f"fault \"{known.why}\"; take the mark away", flush=True)
            return False
        print(f"PASS {name} ({took:.1f} s)", flush=True)
        return True
    except Exception as e:
        took = time.monotonic() - t
        if known and isinstance(e, E2EFailure) and not isinstance(e, EnvironmentFailure):
            print(f"PASS {name} ({took:.1f} s): known fault, {known.why}: {e}", flush=True)
            return True
        kind = "ENVIRONMENT" if isinstance(e, EnvironmentFailure) else "FAIL"
        print(f"{kind} {name} ({took:.1f} s)", flush=True)
        traceback.print_exc()
        sys.stdout.flush()
        return False


def main(cases, screen=DEFAULT_SIZE):
    """Runs the cases on an X server of the test's own; exit status 1 when
    any failed."""
    opts = options()
    total = time.monotonic()
    try:
        server = XServer(screen)
    except EnvironmentFailure as e:
        print(f"ENVIRONMENT {e}", flush=True)
        return 1
    with server:
        failed = sum(1 for name, fn, *mark in cases
                     if not run_case(name, fn, opts, mark[0] if mark else None))
    print(f"{len(cases) - failed} passed, {failed} failed ({time.monotonic() - total:.1f} s)")
    return 1 if failed else 0
