"""Two computers play to the end by themselves: the win announcement,
"&Play Again" with the winner moving first, "&Ok" back to the menu, and the
tallies and settings saved at Quit. At 60% of the normal pace: the first
moves after Play Again are followed one by one."""

import sys

from tarnowen_e2e import (GameRun, LOGIN_PLAY, MENU_QUIT, MENU_START, STARTUP_KEYS,
                          check, list_entry, main)


PACE = "60"


def computer_against_computer(opts):
    with GameRun(opts, startup={"cpu_pace": PACE}) as run:
        run.start()
        run.wait_screen("menu")
        run.click(*MENU_START)
        img = run.wait_screen("login")
        disabled_ink = run.name_ink(img, 1, "CPU")

        run.click(*list_entry(0, 1))
        img = run.grab()
        check(run.name_ink(img, 0, "CPU") == disabled_ink,
              "choosing Cpu did not rename the first seat CPU and disable its box")
        check(run.list_selection(img, 0) == 1, "the first list does not mark Cpu")
        run.click(*list_entry(1, 1))
        img = run.grab()
        check(run.name_ink(img, 1, "CPU") == disabled_ink, "the second seat is no longer CPU")

        run.click(*LOGIN_PLAY)
        run.wait_screen("game")
        ref = run.reference()

        first = run.watch_game(["CPU"])
        check(len(first.seats_at_26) == 1,
              f"the panel under the announcement shows 26 mines for seats {first.seats_at_26}")
        winner = first.seats_at_26[0]
        print(f"game 1: seat {winner} won after {first.seconds:.0f} s, "
              f"{first.moves} board changes seen "
              f"({first.seconds / max(first.moves, 1):.2f} s each)")

        mover = run.play_again_and_see_first_mover()
        check(mover == winner, f"after Play Again seat {mover} moved first, not the winner {winner}")
        img = run.grab()
        check(ref.panel_lines(img, "Wins: 1") == [0, 1] and ref.panel_lines(img, "Loses: 1") == [0, 1],
              "the second game's panel does not show one win and one loss for CPU on both seats")

        second = run.watch_game(["CPU"])
        check(len(second.seats_at_26) == 1, "the second announcement shows no single winner")
        print(f"game 2: seat {second.seats_at_26[0]} won after {second.seconds:.0f} s, "
              f"{second.moves} board changes seen")
        run.key("o")
        run.wait_screen("menu")

        run.click(*MENU_QUIT)
        check(run.wait_exit() == 0, "Quit Game did not end with status 0")
        cfg = run.config()
        scores = cfg.get("scores", {})
        check(scores == {"CPUpoints": "2", "CPUloses": "2"}, f"two finished games recorded {scores}")
        startup = cfg.get("startup", {})
        check(startup == {"windowed": "1", "sound": "1", "p1name": "CPU", "p2name": "CPU",
                          "p1type": "1", "p2type": "1", "cpu_pace": PACE,
                          "relay": "", "scale": "1"},
              f"saved start-up settings {startup}")
        # Keys the file held already keep their place; the others follow in
        # the writing order.
        added = [k for k in startup if k not in run.startup_defaults]
        check(added == [k for k in STARTUP_KEYS if k not in run.startup_defaults],
              f"start-up keys in the order {list(startup)}")


if __name__ == "__main__":
    sys.exit(main([("computer against computer, Play Again, Ok, Quit", computer_against_computer)]))
