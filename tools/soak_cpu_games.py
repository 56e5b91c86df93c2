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

import sys
import time

import tarnowen_e2e as e2e
from tarnowen_e2e.config import config_int, parse_config_bytes
from tarnowen_e2e.measuring import ProcessSamples, add_slack, run_script, script_options, verdict
from tarnowen_e2e.robust import RobustRun

CONFIG = b"[startup]\np1type = 1\np2type = 1\np1name = CPU\np2name = CPU\n"


def options():
    def own(p):
        p.add_argument("--minutes", type=float, default=30, help="how long to play (default 30)")
        p.add_argument("--games", type=int, default=0, help="stop after this many games instead")
        p.add_argument("--every", type=float, default=30, help="seconds between samples")
        add_slack(p, "after the first game")
    return script_options(__doc__, own)


def wins_shown(run):
    img = run.grab()
    return img if run.has_text(img, "CPU wins!", e2e.ALERT_BOX) else None


def soak(opts):
    with RobustRun(opts, config_bytes=CONFIG) as run:
        run.start()
        run.wait_screen("menu")
        samples = ProcessSamples(run)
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
            announcement = wins_shown(run)
            if announcement:
                games += 1
                t, _, rss, fds = samples.take(games)
                print(f"game {games}: {time.monotonic() - game_started:.0f} s, "
                      f"VmRSS {rss} kB, {fds} open descriptors", flush=True)
                done = (opts.games and games >= opts.games) or \
                       (not opts.games and time.monotonic() >= end)
                if done:
                    run.key("o")
                    break
                run.play_again(announcement)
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

    rows = samples.rows
    print(f"\n{games} games in {rows[-1][0] / 60:.1f} minutes, {len(rows)} samples")
    samples.report("after game 1", 1)
    for n in (10, 100):
        at = [r[2] for r in rows if r[1] == n]
        if at:
            print(f"VmRSS after {n} games: {at[0]} kB")
    print(f"exit status {status}; CPUpoints, CPUloses = {tallies}")

    faults = []
    if status != 0:
        faults.append(f"exit status {status}")
    if tallies != (games, games):
        faults.append(f"tallies {tallies} after {games} games")
    return verdict(faults + samples.leaks(1, opts.slack, "after the first game"))


def main():
    return run_script(options(), soak)


if __name__ == "__main__":
    sys.exit(main())
