"""The computer keeps the normal pace: over a whole game between two
computers at cpu_pace 100, read from the screen, every two consecutive
moves lie 500 to 1500 ms apart, give or take one of the dialog's 10 ms
passes.

A move is seen as a change of the board's picture. It happened after the
last look that did not show it began and before the look that did ended, so
each gap between two moves is known to lie in a range; the range must
reach into 500-1510 ms, and for the check to have teeth, nine ranges in
ten must be narrower than 100 ms. The harness's own share of a core while
it watched is printed (it sleeps between looks).
"""

import os
import sys
import time

from tarnowen_e2e import ALERT_BOX, E2EFailure, GameRun, check, main
from tarnowen_e2e import find_text

BOTH_COMPUTERS = "[startup]\np1type = 1\np2type = 1\np1name = CPU\np2name = CPU\n"
SHORTEST_MS, LONGEST_MS = 500, 1500
PASS_MS = 10            # an idle message comes once a dialog pass
LOOK_SECONDS = 0.02
SHARP_MS = 100          # a gap known to this width has been measured
STALL_SECONDS = 30      # far beyond any wait: the game has stopped


class Move:
    """When a move happened: after `after` and before `before` (seconds)."""

    def __init__(self, after, before):
        self.after = after
        self.before = before


def watch_moves(run, timeout=600):
    """Looks at the board every LOOK_SECONDS until the win announcement;
    gives the moves seen and the CPU seconds this process used meanwhile.
    A grab may catch the board half drawn, so a board counts once two looks
    in a row show it; the move that led to it happened after the last look
    at the board before it began, and before the first look at another
    board ended."""
    ref = run.reference()
    run.park_pointer()
    moves = []
    settled, last_board, last_img, searched = None, None, None, None
    old_seen, new_seen, settled_at = None, None, time.monotonic()
    cpu_before = time.process_time()
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        began = time.monotonic()
        img = run.grab()
        ended = time.monotonic()
        board = ref.board(img) if img is not last_img else last_board
        if board == settled:
            old_seen, new_seen = began, None
        elif new_seen is None:
            new_seen = ended
        if board == last_board and board != settled:
            if settled is not None:
                moves.append(Move(old_seen, new_seen))
            settled, old_seen, new_seen, settled_at = board, began, None, ended
        if img is last_img and img is not searched:
            searched = img      # once in each picture that stayed the same
            if find_text(img, ref.font, "CPU wins!", ALERT_BOX):
                # The announcement's box over the board is no move.
                return moves[:-1] if board == settled else moves, \
                    time.process_time() - cpu_before
        if not run.alive():
            raise run.ended("during play")
        if ended - settled_at > STALL_SECONDS:
            raise E2EFailure(f"the board did not change for {STALL_SECONDS} s "
                             f"(the screen shows {run.describe(img, 'stalled')})")
        last_board, last_img = board, img
        time.sleep(LOOK_SECONDS)
    raise E2EFailure(f"no announcement within {timeout} s (the screen shows {run.describe()})")


def moves_keep_the_normal_pace(opts):
    with GameRun(opts, config=BOTH_COMPUTERS, startup={"cpu_pace": "100"}) as run:
        check(run.pace == 100, f"the run asks for pace {run.pace}")
        run.start()
        run.wait_screen("menu")
        run.new_game_from_menu()
        started = time.monotonic()
        moves, cpu_seconds = watch_moves(run)
        watched = time.monotonic() - started

    # The announcement may cover the board before the last move is seen,
    # so the gaps are those between moves seen on the board.
    gaps = [(1000 * (b.after - a.before), 1000 * (b.before - a.after))
            for a, b in zip(moves, moves[1:])]
    check(len(gaps) >= 20, f"only {len(gaps) + 1} moves seen in a whole game")
    wrong = [(i, lo, hi) for i, (lo, hi) in enumerate(gaps)
             if hi < SHORTEST_MS or lo > LONGEST_MS + PASS_MS]
    check(not wrong, "moves too close or too far apart: " + ", ".join(
        f"gap {i + 1} between {lo:.0f} and {hi:.0f} ms" for i, lo, hi in wrong[:5]))
    sharp = [hi - lo for lo, hi in gaps if hi - lo < SHARP_MS]
    check(len(sharp) >= 0.9 * len(gaps),
          f"only {len(sharp)} of {len(gaps)} gaps measured to within {SHARP_MS} ms")
    mids = sorted((lo + hi) / 2 for lo, hi in gaps)
    print(f"  {len(moves)} moves in {watched:.0f} s; gaps {mids[0]:.0f} to {mids[-1]:.0f} ms, "
          f"median {mids[len(mids) // 2]:.0f} ms; the harness used "
          f"{100 * cpu_seconds / watched:.1f}% of a core while watching "
          f"({os.cpu_count()} cores here)")


if __name__ == "__main__":
    sys.exit(main([("two computers keep the normal pace over a whole game",
                    moves_keep_the_normal_pace)]))
