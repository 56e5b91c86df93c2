#!/usr/bin/env python3
"""Benchmark: the waiting screens' share of a core beside the library's floor.

The floor is tools/idle_floor (the library waiting in the game's dialog loop
with nothing to do); beside it the game waits on its main menu and on its
set-up screen ("Login"), with the default settings but for the computer's
pace. Each round reads the three, one after the other, over --seconds each
(the process's user and system time from /proc), and the rounds alternate
so that a change in the machine's load falls on all three alike. Prints
each round and the median of the rounds, and how far each screen lies above
the floor. Runs on a private Xvfb unless --display is given.

    PYTHONPATH=tests/e2e python3 tools/bench_idle_floor.py --rounds 5 --seconds 10
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

import tarnowen_e2e as e2e
from tarnowen_e2e.robust import RobustRun
from tarnowen_e2e.xdisplay import on_display

SCREENS = ("floor", "main menu", "set-up screen")


def options():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--binary", default=os.path.join(TOP, "build", "tarnowen", "tarnowen"))
    p.add_argument("--floor", default=os.path.join(TOP, "build", "tools", "idle_floor"))
    p.add_argument("--data", default=os.path.join(TOP, "data"))
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--seconds", type=float, default=10, help="length of each reading")
    p.add_argument("--display", help="use this X display instead of a private Xvfb")
    p.add_argument("--tools")
    return p.parse_args()


def ran_ns(pid):
    """Nanoseconds all threads of the process have run; finer than the
    clock ticks of /proc/<pid>/stat, which come in hundredths of a second."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except (OSError, IndexError, ValueError):
            pass            # the thread ended meanwhile
    return total


def percent_of_core(pid, seconds):
    time.sleep(1)                       # let the screen finish drawing
    t0, c0 = time.monotonic(), ran_ns(pid)
    time.sleep(seconds)
    t1, c1 = time.monotonic(), ran_ns(pid)
    return (c1 - c0) / 1e7 / (t1 - t0)


def floor_share(opts):
    proc = subprocess.Popen([opts.floor, str(int(opts.seconds) + 30)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        e2e.wait_for(lambda: e2e.windows_named("Tarnowen idle floor"), 20, "the floor's window")
        return percent_of_core(proc.pid, opts.seconds)
    finally:
        proc.kill()
        proc.wait()


def game_shares(opts):
    found = {}
    with RobustRun(opts, config_bytes=b"[startup]\ncpu_pace = 1\n") as run:
        run.start()
        run.wait_screen("menu")
        run.park_pointer()
        found["main menu"] = percent_of_core(run.proc.pid, opts.seconds)
        run.click(*e2e.MENU_START)
        run.wait_screen("login")
        run.park_pointer()
        found["set-up screen"] = percent_of_core(run.proc.pid, opts.seconds)
    return found


def bench(opts):
    rounds = []
    for i in range(opts.rounds):
        found = {"floor": floor_share(opts), **game_shares(opts)}
        rounds.append(found)
        print(f"round {i + 1}: " + ", ".join(f"{k} {found[k]:.2f}%" for k in SCREENS), flush=True)
    medians = {k: statistics.median(r[k] for r in rounds) for k in SCREENS}
    print(f"\npercent of one core, median of {opts.rounds} rounds of {opts.seconds:g} s:")
    for k in SCREENS:
        above = "" if k == "floor" else f"  ({medians[k] - medians['floor']:+.2f} over the floor)"
        print(f"  {k:16} {medians[k]:6.2f}%{above}")
    return 0


def main():
    opts = options()
    return on_display(opts.display, lambda: bench(opts))


if __name__ == "__main__":
    sys.exit(main())
