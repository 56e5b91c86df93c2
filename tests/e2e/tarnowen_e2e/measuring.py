"""What the soak and benchmark scripts in tools/ share.

- `script_options(doc, add)`: the options every script takes (--binary,
  --data, --display, --tools) and the script's own, added by `add(parser)`;
  `add_slack` for the soaks' allowance of memory growth.
- `ProcessSamples`: the game's resident memory (VmRSS) and open
  descriptors, sampled as a soak goes, with their first, last and highest
  values and the faults of a leak.
- `cpu_share(run, seconds)`: the game's share of a core over a reading,
  the whole process and its main thread.
- `verdict(faults)`: prints each fault and gives the script's exit status.
- `run_script(opts, body)`: runs body(opts) on the X display asked for, or
  on a private Xvfb.

Python standard library only.
"""

import argparse
import os
import time

from .robust import CLOCK_TICKS, proc_thread_ticks
from .xdisplay import on_display

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def script_options(doc, add=None):
    """Parses the command line of a script whose docstring is `doc` (its
    first paragraph is the description): the options all of them take,
    then those `add(parser)` adds."""
    p = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    p.add_argument("--binary", default=os.path.join(TOP, "build", "tarnowen", "tarnowen"))
    p.add_argument("--data", default=os.path.join(TOP, "data"))
    p.add_argument("--display", help="use this X display instead of a private Xvfb")
    p.add_argument("--tools")
    if add:
        add(p)
    return p.parse_args()


def add_slack(parser, after):
    """--slack: the kB the memory may rise `after` (words: "after the first
    game")."""
    parser.add_argument("--slack", type=int, default=512,
                        help=f"kB the memory may rise {after} (default 512)")


def run_script(opts, body):
    """body(opts) on --display, or on a private Xvfb; gives its status."""
    return on_display(opts.display, lambda: body(opts))


def verdict(faults):
    """Prints each fault; gives the exit status: 1 when there is any."""
    for f in faults:
        print("FAULT: " + f)
    return 1 if faults else 0


class ProcessSamples:
    """The game's memory and open descriptors, sampled as a soak goes: rows
    of (seconds since the first sample, progress, VmRSS kB, descriptors),
    where progress is what the soak counts (games, switches)."""

    def __init__(self, run):
        self.run = run
        self.rows = []
        self.started = time.monotonic()

    def take(self, progress):
        row = (time.monotonic() - self.started, progress, self.run.rss_kb(), len(self.run.fds()))
        self.rows.append(row)
        return row

    def rss(self):
        return [r[2] for r in self.rows]

    def fds(self):
        return [r[3] for r in self.rows]

    def rss_from(self, progress):
        """VmRSS at the first sample taken at `progress` or later (the
        first sample when none was)."""
        return next((r[2] for r in self.rows if r[1] >= progress), self.rows[0][2])

    def report(self, warm_label, warm_progress):
        """Prints the first, last and highest values, and the memory once
        warmed up (`warm_label`: "after game 1")."""
        rss, fds = self.rss(), self.fds()
        print(f"VmRSS kB: first {rss[0]}, {warm_label} {self.rss_from(warm_progress)}, "
              f"last {rss[-1]}, highest {max(rss)}")
        print(f"open descriptors: first {fds[0]}, last {fds[-1]}, highest {max(fds)}")

    def leaks(self, warm_progress, slack, warm_words):
        """The faults of a leak: more open descriptors at any sample than at
        the first, or the last VmRSS above the warmed-up one by more than
        `slack` kB."""
        faults = []
        fds = self.fds()
        if max(fds) > fds[0]:
            faults.append("open descriptors grew")
        warm, last = self.rss_from(warm_progress), self.rss()[-1]
        if last > warm + slack:
            faults.append(f"VmRSS grew by {last - warm} kB {warm_words}")
        return faults


class Share:
    """A reading of the game's share of one core, in percent."""

    def __init__(self, process, main_thread):
        self.process = process
        self.main = main_thread

    def __str__(self):
        return f"{self.process:.1f}% (main thread {self.main:.1f}%)"


def cpu_share(run, seconds):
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
