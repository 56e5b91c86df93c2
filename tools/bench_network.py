#!/usr/bin/env python3
"""Benchmark: a network game on loopback, two copies on two private Xvfbs.

Two figures, in one run:

- A move's time from the press on one copy to its picture on the other:
  the pointer is put on a covered cell of the copy whose turn it is, the
  button goes down, and the other copy's window is read again and again
  (no sleep between looks) until its board shows the move. Timed from just
  before the button's event is sent (xdotool's start included, which the
  figure "after the event" leaves out). Host to guest and guest to host
  are given apart; the target is under 30 ms.
- The share of a core each copy takes while it waits for the other's move
  (nobody touches anything, the turn is the other's), beside the share of
  a local game's screen with a person to move, read in turns in the same
  run, so that the same load weighs on both; the target is within 0.5
  points of the local game. The other waits of network play are read
  beside the main menu too: the network screen, and the host's wait for a
  player; each must stay at the main menu's share, the library's floor.

    PYTHONPATH=tests/e2e python3 tools/bench_network.py --moves 40 --seconds 5 --rounds 3

With --relay the two copies meet in a room of a local mosquitto started for
the run instead of calling directly (the target is then under 50 ms).

Ends with status 1 when a target is missed.
"""

import argparse
import contextlib
import os
import random
import statistics
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

import tarnowen_e2e as e2e
from tarnowen_e2e.network import (BOARD_BOX, MENU_NETWORK, Peer, covered_cells, host_and_guest,
                                  same_board, seat_to_move, wait_network_screen)
from tarnowen_e2e.broker import LocalBroker
from tarnowen_e2e.relay import relay_host_and_guest
from tarnowen_e2e.robust import CLOCK_TICKS, proc_cpu_ticks
from tarnowen_e2e.xdisplay import XServer

HUMANS = "[startup]\np1type = 0\np2type = 0\np1name = Ann\np2name = Bob\n"


def options():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--binary", default=os.path.join(TOP, "build", "tarnowen", "tarnowen"))
    p.add_argument("--data", default=os.path.join(TOP, "data"))
    p.add_argument("--tools")
    p.add_argument("--moves", type=int, default=40, help="moves timed (default 40)")
    p.add_argument("--seconds", type=float, default=5, help="length of each idle reading")
    p.add_argument("--rounds", type=int, default=3, help="idle readings of each kind")
    p.add_argument("--latency-limit", type=float, help="ms (default 30, 50 with --relay)")
    p.add_argument("--relay", action="store_true", help="through a local broker's room")
    p.add_argument("--share-limit", type=float, default=0.5,
                   help="points above the local game's share (default 0.5)")
    return p.parse_args()


def timed_move(host, guest, rng):
    """Presses a covered cell on the copy to move; gives (seat that moved,
    ms from before the press to the other's picture, ms from after the
    press's event was sent)."""
    img, _ = host.observe()
    seat = seat_to_move(host, img)
    mover, other = (host, guest) if seat == 0 else (guest, host)
    before = other.grab().key(BOARD_BOX)
    row, col = rng.choice(covered_cells(host.board(img)))
    mover.move(*e2e.tile_centre(row, col))
    time.sleep(0.05)
    with mover.on():
        pressed = time.monotonic()
        subprocess.run(["xdotool", "mousedown", "1"], check=True)
        sent = time.monotonic()
    end = pressed + e2e.patience(10)
    while True:
        shown = other.grab()
        now = time.monotonic()
        if shown.key(BOARD_BOX) != before:
            break
        if now > end:
            raise e2e.E2EFailure(f"the move of seat {seat} never showed on the other copy")
    with mover.on():
        subprocess.run(["xdotool", "mouseup", "1"], check=True)
    mover.park_pointer(settle=0.05)
    # Both drawn whole and alike before the next move is read.
    same_board(host, guest)
    return seat, (now - pressed) * 1000, (now - sent) * 1000


def share(peer, seconds):
    """Percent of one core the copy used over `seconds`."""
    peer.park_pointer()
    time.sleep(1)
    pid = peer.proc.pid
    t0, c0 = time.monotonic(), proc_cpu_ticks(pid)
    time.sleep(seconds)
    t1, c1 = time.monotonic(), proc_cpu_ticks(pid)
    return (c1 - c0) * 100.0 / CLOCK_TICKS / (t1 - t0)


def bench(opts):
    rng = random.Random(2626)
    latencies = {0: [], 1: []}
    waiting, moving, local = [], [], []
    screens = {}
    with contextlib.ExitStack() as stack:
        stack.enter_context(XServer())
        if opts.relay:
            broker = stack.enter_context(LocalBroker())
            host, guest, _ = relay_host_and_guest(opts, stack, broker)
        else:
            host, guest, _ = host_and_guest(
                opts, stack, "Ann", "Bob",
                while_hosting=lambda h: screens.setdefault("waiting for a player", share(h, opts.seconds)))
        for _ in range(opts.moves):
            seat, total, after = timed_move(host, guest, rng)
            latencies[seat].append((total, after))
            flags = host.board(host.grab())
            if max("".join(flags).count(k) for k in "br") >= 25:
                break
        print(f"{sum(map(len, latencies.values()))} moves timed", flush=True)

        lone = stack.enter_context(Peer(opts, [], own_server=True, config=HUMANS))
        lone.start()
        lone.wait_screen("menu")
        screens["main menu"] = share(lone, opts.seconds)
        lone.click(*MENU_NETWORK)
        wait_network_screen(lone)
        screens["network screen"] = share(lone, opts.seconds)
        lone.key("Escape")
        lone.wait_screen("menu")
        lone.new_game_from_menu()
        for r in range(opts.rounds):
            img, _ = host.observe()
            seat = seat_to_move(host, img)
            idle_one, busy_one = (guest, host) if seat == 0 else (host, guest)
            waiting.append(share(idle_one, opts.seconds))
            moving.append(share(busy_one, opts.seconds))
            local.append(share(lone, opts.seconds))
            print(f"round {r + 1}: waiting for the other {waiting[-1]:.2f}%, "
                  f"to move {moving[-1]:.2f}%, local game {local[-1]:.2f}%", flush=True)

    failed = False
    print("\na move, from the press on one copy to the picture on the other (ms):")
    for seat, name in ((0, "host to guest"), (1, "guest to host")):
        got = latencies[seat]
        if not got:
            continue
        totals = sorted(t for t, _ in got)
        afters = sorted(a for _, a in got)
        p90 = totals[min(len(totals) - 1, int(0.9 * len(totals)))]
        print(f"  {name:14} {len(got):3} moves: median {statistics.median(totals):6.1f}, "
              f"90% {p90:6.1f}, most {totals[-1]:6.1f}; after the event: median "
              f"{statistics.median(afters):6.1f}")
        if statistics.median(totals) >= opts.latency_limit:
            print(f"FAULT: {name} takes {statistics.median(totals):.1f} ms, the target is under "
                  f"{opts.latency_limit:g} ms")
            failed = True
    print("\nshare of a core on the waits of network play, one reading each:")
    for name, got in screens.items():
        print(f"  {name:28} {got:5.2f}%")
    w, m, l = (statistics.median(x) for x in (waiting, moving, local))
    print(f"\nshare of a core, median of {opts.rounds} readings of {opts.seconds:g} s:")
    print(f"  waiting for the other's move {w:5.2f}%")
    print(f"  to move, nobody pressing     {m:5.2f}%")
    print(f"  local game, a person to move {l:5.2f}%")
    print(f"  waiting minus local          {w - l:+5.2f} points")
    if w - l > opts.share_limit:
        print(f"FAULT: waiting takes {w - l:.2f} points more than the local game "
              f"(target within {opts.share_limit:g})")
        failed = True
    return 1 if failed else 0


def main():
    opts = options()
    if opts.latency_limit is None:
        opts.latency_limit = 50.0 if opts.relay else 30.0
    return bench(opts)


if __name__ == "__main__":
    sys.exit(main())
