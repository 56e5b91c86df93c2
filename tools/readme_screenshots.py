#!/usr/bin/env python3
"""Takes the README's pictures from the real game: the main menu, the set-up
screen, the instructions and a game under way, each saved by the game's own
F10 command and written as a PNG at twice the size.

    PYTHONPATH=tests/e2e python3 tools/readme_screenshots.py --binary build/tarnowen/tarnowen [--data data] [--out docs]

Uses DISPLAY when set, otherwise an X server of its own for the run."""

import argparse
import os
import random
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
from tarnowen_e2e import (MENU_INSTRUCTIONS_BOX, MENU_START, GameRun,
                          check, on_display, tile_centre, write_png)

CONFIG = "[startup]\np1name = Ann\np1type = 0\np2name = CPU\np2type = 1\n"


class Shooter:
    def __init__(self, run, out):
        self.run, self.out, self.count = run, out, 0

    def save(self, png_name):
        name = f"screenshot{self.count}.bmp"
        self.count += 1
        picture, _ = self.run.f10(name)
        self.run.key("o")
        path = os.path.join(self.out, png_name)
        write_png(path, picture, scale=2)
        print(f"wrote {path}")


def play_some_moves(run, flags_wanted=10, timeout=90):
    """Plays the person's seat with random covered tiles until the board
    shows some flags of both colours."""
    ref = run.reference()
    rng = random.Random(7)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        img = run.grab()
        board = run.board(img)
        flags = sum(row.count("b") + row.count("r") for row in board)
        if flags >= flags_wanted and any("b" in r for r in board) and any("r" in r for r in board):
            return
        if ref.to_move(img) == 0:
            covered = [(r, c) for r in range(16) for c in range(16) if board[r][c] == "~"]
            run.click(*tile_centre(*rng.choice(covered)))
            time.sleep(0.3)
        else:
            time.sleep(0.2)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--binary", required=True)
    p.add_argument("--data", default=os.path.join(TOP, "data"))
    p.add_argument("--out", default=os.path.join(TOP, "docs"))
    opts = p.parse_args()
    os.makedirs(opts.out, exist_ok=True)
    return on_display(os.environ.get("DISPLAY"), lambda: take(opts))


def take(opts):
    with GameRun(opts, config=CONFIG) as run:
        shots = Shooter(run, opts.out)
        run.start()
        run.wait_screen("menu")
        shots.save("menu.png")
        run.click(*MENU_START)
        run.wait_screen("login")
        shots.save("setup.png")
        run.key("Escape")
        run.wait_screen("menu")
        # By the keyboard: the library draws the screen's texts under its
        # pointer and the pointer's stale background over them.
        run.press_by_keyboard(MENU_INSTRUCTIONS_BOX)
        run.wait_screen("instructions")
        shots.save("instructions.png")
        run.key("Escape")
        run.wait_screen("menu")
        run.new_game_from_menu()
        play_some_moves(run)
        shots.save("game.png")
        run.key("Escape")
        run.wait_screen("menu")
        run.key("Escape")
        check(run.wait_exit() == 0, "the game did not end with status 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
