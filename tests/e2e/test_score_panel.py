"""The score panel follows the game from its first move: the seat it names
as playing is the seat to move. At half the normal pace: each new game's
first move is looked at before a second one can come."""

import sys
import time

from tarnowen_e2e import LOGIN_PLAY, MENU_START, E2EFailure, GameRun, check, main

BOTH_COMPUTERS = "[startup]\np1type = 1\np2type = 1\n"
PACE = {"cpu_pace": "50"}


def first_look_after_play(run):
    """Clicks "Play >" and gives the first finished picture of the new game
    and its board, or None when the machine was too busy to take it sooner
    after the click than the computer's shortest wait (then a second move
    may have come, and the game tells nothing)."""
    ref = run.reference()
    released = run.click_to_start_game(*LOGIN_PLAY)
    while True:
        img, _ = run.observe()
        if time.monotonic() - released >= run.shortest_move_gap():
            return None
        if run.screen_name(img) == "game":
            return img, "".join(ref.board(img))
        time.sleep(0.01)


def panel_follows_the_first_move(opts, openings=8):
    """Games left while the second seat was to move, each followed by a new
    one from the set-up screen: whenever the first seat's first move opens a
    tile, the panel must name the second seat. A panel that keeps its memory
    of the last game is left behind only when that move comes in the new
    dialog's first idle pass (about one game in three), so this looks at
    several games."""
    with GameRun(opts, config=BOTH_COMPUTERS, startup=PACE) as run:
        ref = run.reference()
        run.start()
        run.wait_screen("menu")
        run.click(*MENU_START)
        run.wait_screen("login")
        run.click(*LOGIN_PLAY)
        seen, too_late = 0, 0
        for _ in range(3 * openings):
            run.wait_screen("game")
            # A game left late may have been left on the first seat's turn,
            # after which the next one tells nothing.
            left_in_time = run.leave_game_on_turn_of(1, late_ok=True)
            run.wait_screen("menu")
            run.click(*MENU_START)
            run.wait_screen("login")
            look = first_look_after_play(run)
            if look is None or not left_in_time:
                too_late += 1
                continue
            img, board = look
            if "b" in board or "r" in board or board == "~" * 256:
                continue    # no tile opened by the first move
            check(ref.to_move(img) == 1,
                  f"in game {seen + 1} after the first seat's first move opened a tile the "
                  f"panel still named the first seat as playing")
            seen += 1
            if seen == openings:
                return
        raise E2EFailure(f"only {seen} games began with an opened tile "
                         f"({too_late} Escs or first looks came too late to tell)")


if __name__ == "__main__":
    sys.exit(main([
        ("the panel names the seat to move after a new game's first move",
         panel_follows_the_first_move),
    ]))
