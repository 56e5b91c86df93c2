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

import statistics
import sys

import tarnowen_e2e as e2e
from tarnowen_e2e.measuring import cpu_share, run_script, script_options, verdict
from tarnowen_e2e.robust import RobustRun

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
    def own(p):
        p.add_argument("--runs", type=int, default=3)
        p.add_argument("--seconds", type=float, default=5, help="length of each reading")
        p.add_argument("--limit", type=float, default=2.0,
                       help="most percent of a core a waiting screen may take (default 2)")
        p.add_argument("--scales", default="1,3",
                       help="the \"scale\" settings to compare, comma-separated (default 1,3)")
    return script_options(__doc__, own)


def one_run(opts, scale):
    found = {}
    with RobustRun(opts, config_bytes=HUMANS + b"scale = %d\n" % scale) as run:
        run.start()
        e2e.check(run.factor == scale, f"scale {scale} shows the picture at {run.factor}x")
        run.wait_screen("menu")
        found["main menu"] = cpu_share(run, opts.seconds)

        run.key("F10")
        e2e.wait_for(lambda: run.has_text(run.grab(), "Picture saved", e2e.ALERT_BOX), 10,
                     "the Picture saved alert")
        found["alert over the main menu"] = cpu_share(run, opts.seconds)
        run.key("o")
        run.wait_screen("menu")

        run.click(*e2e.MENU_INSTRUCTIONS)
        run.wait_screen("instructions")
        found["instructions"] = cpu_share(run, opts.seconds)
        run.key("Escape")
        run.wait_screen("menu")

        run.click(*e2e.MENU_START)
        run.wait_screen("login")
        found["set-up screen"] = cpu_share(run, opts.seconds)
        run.click(*e2e.LOGIN_PLAY)
        run.wait_screen("game")
        found["game, a person to move"] = cpu_share(run, opts.seconds)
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
        found["game, two computers playing"] = cpu_share(run, opts.seconds)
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
    return verdict([f"{name} takes more than {opts.limit:g}% of a core while waiting "
                    f"(scale {', '.join(map(str, late))})" for name, late in over])


def main():
    return run_script(options(), bench)


if __name__ == "__main__":
    sys.exit(main())
