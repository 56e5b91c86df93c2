#!/usr/bin/env python3
"""Benchmark: the game's share of one processor core on each screen.

Each run starts the real game and, on each screen in turn, reads the
process's user and system time (/proc/<pid>/stat) over --seconds while
nobody touches anything: the main menu, the "Picture saved" alert over it,
the instructions, the set-up screen, the game screen with a person to move,
and the game screen while two computers play. Each run does this once for
each "scale" of --scales, one after the other (by default 1 and 3: the
picture at its own size and enlarged three times, which the present step
must not make noticeably dearer). Prints the median of the runs for each
screen and scale, and how much more each scale takes than the first. A
screen that waits for the player may take at most 2% of a core (--limit);
the script ends with status 1 when one takes more. Runs on a private Xvfb
unless --display is given.

    PYTHONPATH=tests/e2e python3 tools/bench_cpu_share.py --runs 3 --seconds 5 --scales 1,3
"""

import argparse
import os
import statistics
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

import tarnowen_e2e as e2e
from tarnowen_e2e.robust import CLOCK_TICKS, RobustRun, proc_thread_ticks
from tarnowen_e2e.xdisplay import on_display

# (name, True when the screen only waits for the player)
STATES = [
    ("main menu", True),
    ("alert over the main menu", True),
    ("instructions", True),
    ("set-up screen", True),
    ("game, a person to move", True),
    ("game, two computers playing", False),
]
HUMANS = b"[startup]\np1type = 0\np2type = 0\np1name = Ann\np2name = Bob\n"


def options():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--binary", default=os.path.join(TOP, "build", "tarnowen", "tarnowen"))
    p.add_argument("--data", default=os.path.join(TOP, "data"))
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--seconds", type=float, default=5, help="length of each reading")
    p.add_argument("--limit", type=float, default=2.0,
                   help="most percent of a core a waiting screen may take (default 2)")
    p.add_argument("--display", help="use this X display instead of a private Xvfb")
    p.add_argument("--scales", default="1,3",
                   help="the \"scale\" settings to compare, comma-separated (default 1,3)")
    p.add_argument("--tools")
    return p.parse_args()


def share(run, seconds):
    """Percent of one core the game used over the next `seconds`: the whole
    process, and its main thread (the game's own code: the dialog loop and
    everything it calls) apart from the library's timer and background
    threads."""
    run.park_pointer()
    time.sleep(1)                       # let the screen finish drawing
    pid = run.proc.pid
    t0, c0, th0 = time.monotonic(), run.cpu_ticks(), proc_thread_ticks(pid)
    time.sleep(seconds)
    t1, c1, th1 = time.monotonic(), run.cpu_ticks(), proc_thread_ticks(pid)
    percent = 100.0 / CLOCK_TICKS / (t1 - t0)
    return Share((c1 - c0) * percent, (th1.get(pid, 0) - th0.get(pid, 0)) * percent)


class Share:
    def __init__(self, process, main_thread):
        self.process = process
        self.main = main_thread

    def __str__(self):
        return f"{self.process:.1f}% (main thread {self.main:.1f}%)"


def one_run(opts, scale):
    found = {}
    with RobustRun(opts, config_bytes=HUMANS + b"scale = %d\n" % scale) as run:
        run.start()
        e2e.check(run.factor == scale, f"scale {scale} shows the picture at {run.factor}x")
        run.wait_screen("menu")
        found["main menu"] = share(run, opts.seconds)

        run.key("F10")
        e2e.wait_for(lambda: run.has_text(run.grab(), "Picture saved", e2e.ALERT_BOX), 10,
                     "the Picture saved alert")
        found["alert over the main menu"] = share(run, opts.seconds)
        run.key("o")
        run.wait_screen("menu")

        run.click(*e2e.MENU_INSTRUCTIONS)
        run.wait_screen("instructions")
        found["instructions"] = share(run, opts.seconds)
        run.key("Escape")
        run.wait_screen("menu")

        run.click(*e2e.MENU_START)
        run.wait_screen("login")
        found["set-up screen"] = share(run, opts.seconds)
        run.click(*e2e.LOGIN_PLAY)
        run.wait_screen("game")
        found["game, a person to move"] = share(run, opts.seconds)
        run.key("Escape")
        run.wait_screen("menu")

        # Both seats to the computer on the set-up screen's lists.
        run.click(*e2e.MENU_START)
        run.wait_screen("login")
        for seat in (0, 1):
            run.click(*e2e.list_entry(seat, 1))
        run.click(*e2e.LOGIN_PLAY)
        run.wait_screen("game")
        board = run.reference().board(run.grab())
        found["game, two computers playing"] = share(run, opts.seconds)
        e2e.check(run.reference().board(run.grab()) != board, "the computers did not play")
        run.key("Escape")
        run.wait_screen("menu")
        run.key("Escape")
        e2e.check(run.finish() == 0, "the game did not end cleanly")
    return found


def bench(opts):
    scales = [int(s) for s in opts.scales.split(",")]
    runs = {n: [] for n in scales}
    for i in range(opts.runs):
        for n in scales:
            runs[n].append(one_run(opts, n))
            print(f"run {i + 1}, scale {n}: "
                  + ", ".join(f"{k} {v}" for k, v in runs[n][-1].items()), flush=True)
    print(f"\npercent of one core, median of {opts.runs} runs of {opts.seconds:g} s "
          f"(process, main thread in brackets):")
    print(f"  {'':32}" + "".join(f" {'scale ' + str(n):>16}" for n in scales)
          + "".join(f" {'scale ' + str(n) + ' more':>16}" for n in scales[1:]))
    over = []
    for name, waiting in STATES:
        medians = {n: (statistics.median(r[name].process for r in runs[n]),
                       statistics.median(r[name].main for r in runs[n])) for n in scales}
        line = f"  {name:32}" + "".join(
            f" {medians[n][0]:6.2f}% ({medians[n][1]:5.2f}%)" for n in scales)
        line += "".join(f" {medians[n][0] - medians[scales[0]][0]:+15.2f}%" for n in scales[1:])
        late = [n for n in scales if waiting and medians[n][0] > opts.limit]
        if late:
            over.append((name, late))
            line += f"  over the {opts.limit:g}% limit"
        print(line)
    for name, late in over:
        print(f"FAULT: {name} takes more than {opts.limit:g}% of a core while waiting "
              f"(scale {', '.join(map(str, late))})")
    return 1 if over else 0


def main():
    opts = options()
    return on_display(opts.display, lambda: bench(opts))


if __name__ == "__main__":
    sys.exit(main())
