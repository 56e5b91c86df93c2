"""The stronger computer levels in the game: a person against "Sharp",
chosen in the set-up list, to the win announcement; and "Cpu" against
"Sharp", both read from the stored seat types, watching each other to the
win announcement. The stored types and names come back at Quit."""

import sys
import time

from tarnowen_e2e import (ALERT_BOX, LOGIN_PLAY, MENU_QUIT, MENU_START, E2EFailure,
                          GameRun, check, find_text, list_entry, main, patience,
                          tile_centre)

SHARP = 2             # the list's entry, and the stored type, of "Sharp"


def person_moves_until_announced(run, winner_names, timeout=300):
    """Plays the first seat by hand until an announcement "<name> wins!"
    shows for one of `winner_names`: whenever the panel names the first seat
    as playing, a click on the covered tile nearest the bottom right corner
    (the game's boards hold fewest mines there, so the person finds few).
    Gives the winner's name and the clicks made."""
    ref = run.reference()
    end = time.monotonic() + patience(timeout)
    clicks = 0
    while time.monotonic() < end:
        img = run.grab()
        for name in winner_names:
            if find_text(img, ref.font, f"{name} wins!", ALERT_BOX):
                return name, clicks
        if run.screen_name(img) == "game" and ref.to_move(img) == 0:
            board = "".join(ref.board(img))
            covered = [i for i, tile in enumerate(board) if tile == "~"]
            if covered:
                row, column = divmod(covered[-1], 16)
                run.click(*tile_centre(row, column))
                clicks += 1
        if not run.alive():
            raise run.ended("during play")
        time.sleep(0.05)
    raise E2EFailure(f"no announcement within {patience(timeout):g} s "
                     f"(the screen shows {run.describe(None, 'no-announcement')})")


def person_against_sharp(opts):
    with GameRun(opts) as run:
        run.start()
        run.wait_screen("menu")
        run.click(*MENU_START)
        img = run.wait_screen("login")
        disabled_ink = run.name_ink(img, 1, "CPU")
        check(disabled_ink is not None, "the second seat does not start as CPU")

        run.click(*list_entry(1, SHARP))
        img = run.grab()
        check(run.name_ink(img, 1, "Sharp") == disabled_ink,
              "choosing Sharp did not name the second seat Sharp and keep its box disabled")
        check(run.list_selection(img, 1) == SHARP, "the second list does not mark Sharp")
        run.keep_picture(img, "login-with-sharp")

        run.click(*LOGIN_PLAY)
        run.wait_screen("game")
        winner, clicks = person_moves_until_announced(run, ["Sharp", "Player1"])
        print(f"{winner} won; the person clicked {clicks} times")
        check(winner == "Sharp", "the person clicking the corner's tiles beat Sharp")
        run.key("o")
        run.wait_screen("menu")
        run.click(*MENU_QUIT)
        check(run.wait_exit() == 0, "Quit Game did not end with status 0")
        cfg = run.config()
        startup = cfg.get("startup", {})
        check((startup.get("p2type"), startup.get("p2name")) == ("2", "Sharp"),
              f"the second seat was saved as {startup.get('p2type')!r} {startup.get('p2name')!r}")
        scores = cfg.get("scores", {})
        check(scores == {"Sharppoints": "1", "Player1loses": "1"}, f"the game recorded {scores}")


def cpu_watches_sharp(opts):
    stored = {"p1type": "1", "p1name": "CPU", "p2type": str(SHARP), "p2name": "Sharp"}
    with GameRun(opts, startup=stored) as run:
        run.start()
        run.wait_screen("menu")
        run.click(*MENU_START)
        img = run.wait_screen("login")
        check(run.list_selection(img, 0) == 1, "the first list does not mark the stored Cpu")
        check(run.list_selection(img, 1) == SHARP, "the second list does not mark the stored Sharp")
        run.click(*LOGIN_PLAY)
        run.wait_screen("game")
        end = run.watch_game(["CPU", "Sharp"])
        print(f"{end.winner} won after {end.seconds:.0f} s, {end.moves} board changes seen")
        check(end.winner == "Sharp", "Cpu beat Sharp")
        check(end.seats_at_26 == [1], f"the panel shows 26 mines for seats {end.seats_at_26}")
        run.key("o")
        run.wait_screen("menu")
        run.click(*MENU_QUIT)
        check(run.wait_exit() == 0, "Quit Game did not end with status 0")
        startup = run.config().get("startup", {})
        check((startup.get("p1type"), startup.get("p2type")) == ("1", "2"),
              f"the seats were saved as types {startup.get('p1type')!r} {startup.get('p2type')!r}")


if __name__ == "__main__":
    sys.exit(main([
        ("a person against Sharp chosen in the set-up list", person_against_sharp),
        ("Cpu and Sharp play each other to the end", cpu_watches_sharp),
    ]))
