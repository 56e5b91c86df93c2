#!/usr/bin/env python3
"""Soak: two computers play game after game through "&Play Again".

Runs the real game on an X server of its own (a private Xvfb unless
--display is given), both seats the computer, and answers every win
announcement with p (Play Again) until the time is up. Samples the game's
resident memory (VmRSS) and open descriptors after start-up, after every
game and every --every seconds, and prints their first, last and highest
values. Ends with status 1 when the game died, the tallies do not match the
games played, or the descriptors or (past the first game, beyond --slack kB)
the memory grew.

    PYTHONPATH=tests/e2e python3 tools/soak_cpu_games.py --minutes 30
    PYTHONPATH=tests/e2e python3 tools/soak_cpu_games.py --binary build/tarnowen/tarnowen --games 100
"""

import argparse
import os
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

import tarnowen_e2e as e2e
from tarnowen_e2e.config import config_int, parse_config_bytes
from tarnowen_e2e.robust import RobustRun
from tarnowen_e2e.xdisplay import on_display

CONFIG = b"[startup]\np1type = 1\np2type = 1\np1name = CPU\np2name = CPU\n"


def options():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--binary", default=os.path.join(TOP, "build", "tarnowen", "tarnowen"))
    p.add_argument("--data", default=os.path.join(TOP, "data"))
    p.add_argument("--minutes", type=float, default=30, help="how long to play (default 30)")
    p.add_argument("--games", type=int, default=0, help="stop after this many games instead")
    p.add_argument("--every", type=float, default=30, help="seconds between samples")
    p.add_argument("--slack", type=int, default=512,
                   help="kB the memory may rise after the first game (default 512)")
    p.add_argument("--display", help="use this X display instead of a private Xvfb")
    p.add_argument("--tools")
    return p.parse_args()


class Samples:
    def __init__(self, run):
        self.run = run
        self.rows = []          # (seconds, games, rss kB, open descriptors)
        self.started = time.monotonic()

    def take(self, games):
        row = (time.monotonic() - self.started, games, self.run.rss_kb(), len(self.run.fds()))
        self.rows.append(row)
        return row

    def column(self, i):
        return [r[i] for r in self.rows]


def wins_shown(run):
    img = run.grab()
    return run.has_text(img, "CPU wins!", e2e.ALERT_BOX)


def soak(opts):
    with RobustRun(opts, config_bytes=CONFIG) as run:
        run.start()
        run.wait_screen("menu")
        samples = Samples(run)
        _, _, rss0, fds0 = samples.take(0)
        print(f"after start-up: VmRSS {rss0} kB, {fds0} open descriptors", flush=True)
        run.new_game_from_menu()
        run.park_pointer()

        end = time.monotonic() + opts.minutes * 60
        next_sample = time.monotonic() + opts.every
        games, game_started = 0, time.monotonic()
        while True:
            if not run.alive():
                raise e2e.E2EFailure(f"the game ended (status {run.proc.returncode}) "
                                     f"after {games} games")
            if wins_shown(run):
                games += 1
                t, _, rss, fds = samples.take(games)
                print(f"game {games}: {time.monotonic() - game_started:.0f} s, "
                      f"VmRSS {rss} kB, {fds} open descriptors", flush=True)
                done = (opts.games and games >= opts.games) or \
                       (not opts.games and time.monotonic() >= end)
                run.key("o" if done else "p")
                if done:
                    break
                e2e.wait_for(lambda: not wins_shown(run), 10, "the announcement to close")
                game_started = time.monotonic()
            elif time.monotonic() >= next_sample:
                samples.take(games)
                next_sample += opts.every
            time.sleep(1)

        run.wait_screen("menu", timeout=15)
        samples.take(games)
        run.key("Escape")
        status = run.finish()
        scores = parse_config_bytes(run.config_bytes()).get(b"scores", {})
        tallies = (config_int(scores.get(b"CPUpoints", b"")), config_int(scores.get(b"CPUloses", b"")))

    rss, fds = samples.column(2), samples.column(3)
    after_first = next(r[2] for r in samples.rows if r[1] >= 1)
    print(f"\n{games} games in {samples.rows[-1][0] / 60:.1f} minutes, {len(rss)} samples")
    print(f"VmRSS kB: first {rss[0]}, after game 1 {after_first}, last {rss[-1]}, highest {max(rss)}")
    for n in (10, 100):
        at = [r[2] for r in samples.rows if r[1] == n]
        if at:
            print(f"VmRSS after {n} games: {at[0]} kB")
    print(f"open descriptors: first {fds[0]}, last {fds[-1]}, highest {max(fds)}")
    print(f"exit status {status}; CPUpoints, CPUloses = {tallies}")

    faults = []
    if status != 0:
        faults.append(f"exit status {status}")
    if tallies != (games, games):
        faults.append(f"tallies {tallies} after {games} games")
    if max(fds) > fds[0]:
        faults.append("open descriptors grew")
    if rss[-1] > after_first + opts.slack:
        faults.append(f"VmRSS grew by {rss[-1] - after_first} kB after the first game")
    for f in faults:
        print("FAULT: " + f)
    return 1 if faults else 0


def main():
    opts = options()
    return on_display(opts.display, lambda: soak(opts))


if __name__ == "__main__":
    sys.exit(main())
