#!/usr/bin/env python3
"""Benchmark: time from starting the game to its main menu being shown.

A first run finds where the game's window stands on the display and what
the finished main menu looks like there. Each timed run then starts the
game from a fresh directory (no configuration file, as at a first start)
and reads that part of the display every millisecond until it shows the
finished menu; the time from the start of the process to that picture is
the figure. Prints every run and the median, and quits each run with Esc.
Runs on a private Xvfb unless --display is given.

    PYTHONPATH=tests/e2e python3 tools/bench_startup.py --runs 15
"""

import statistics
import sys
import time

import tarnowen_e2e as e2e
from tarnowen_e2e.measuring import run_script, script_options
from tarnowen_e2e.robust import RobustRun
from tarnowen_e2e.xdisplay import connection


def options():
    return script_options(__doc__, lambda p: p.add_argument("--runs", type=int, default=11))


def raw_at(x, where):
    """The bytes of the display's 320 by 200 pixels at where."""
    got = x.raw(x.root(), e2e.SCREEN_W, e2e.SCREEN_H, *where)
    return got and got[0]


def finished_menu(opts, x):
    """Where the window stands and the raw picture of the settled menu."""
    with RobustRun(opts) as run:
        run.start()
        run.wait_screen("menu")
        run.settle()
        left, top, _, _ = e2e.window_geometry(run.win)
        picture = raw_at(x, (left, top))
        run.key("Escape")
        run.finish()
    return (left, top), picture


def one_start(opts, x, where, menu):
    with RobustRun(opts) as run:
        started = time.monotonic()
        run.start(wait_window=False)
        while raw_at(x, where) != menu:
            e2e.check(run.alive(), f"the game ended (status {run.proc.returncode})")
            e2e.check(time.monotonic() - started < 30, "no menu within 30 s")
            time.sleep(0.001)
        seconds = time.monotonic() - started
        run.win = run.game_window()
        run.key("Escape")
        run.finish()
    return seconds


def bench(opts):
    x = connection()
    where, menu = finished_menu(opts, x)
    times = []
    for i in range(opts.runs):
        times.append(one_start(opts, x, where, menu))
        print(f"run {i + 1}: {times[-1] * 1000:.0f} ms", flush=True)
    print(f"\nstart to main menu shown, {len(times)} runs: median "
          f"{statistics.median(times) * 1000:.0f} ms (fastest {min(times) * 1000:.0f}, "
          f"slowest {max(times) * 1000:.0f})")
    return 0


def main():
    return run_script(options(), bench)


if __name__ == "__main__":
    sys.exit(main())
