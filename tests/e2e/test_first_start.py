"""First start without any configuration: the main menu, the set-up screen
with its defaults, and a person's first move on the board."""

import os
import sys

from tarnowen_e2e import (GameRun, LOGIN_PLAY, MENU_START, BOARD_X, BOARD_Y, TILE,
                          STARTUP_KEYS, centre, LOGIN_NAME_BOX, check, main,
                          list_entry, tile_centre, wait_for)


def first_start_defaults(opts):
    # With no configuration the game chooses its factor from the display's
    # size; the run's clicks and pictures follow it.
    with GameRun(opts, default_startup=False) as run:
        check(not os.path.exists(run.config_path), "a configuration file before the first start")
        run.start()
        run.wait_screen("menu")

        run.click(*MENU_START)
        img = run.wait_screen("login")
        person_ink = run.name_ink(img, 0, "Player1")
        computer_ink = run.name_ink(img, 1, "CPU")
        check(person_ink is not None, "the first name box does not show Player1")
        check(computer_ink is not None, "the second name box does not show CPU")
        check(person_ink != computer_ink,
              "the computer's name box is drawn like the person's, not disabled")
        check(run.list_selection(img, 0) == 0, "the first seat's list does not mark Human")
        check(run.list_selection(img, 1) == 1, "the second seat's list does not mark Cpu")

        # The disabled box takes no typing. The focus follows the pointer and
        # stays where it was over an object that takes none, so the second
        # seat's list (choosing Cpu again) takes it away from the first box.
        run.click(*list_entry(1, 1))
        run.click(*centre(LOGIN_NAME_BOX[1]))
        run.type_text("zz")
        img = run.grab()
        check(run.name_ink(img, 1, "CPU") == computer_ink, "the disabled box changed")
        check(not run.has_text(img, "zz", LOGIN_NAME_BOX[1]), "the disabled box took typing")

        run.click(*LOGIN_PLAY)
        img = run.wait_screen("game")
        ref = run.reference()
        check(all(row == "~" * 16 for row in run.board(img)), "a new board is not all covered")
        check(ref.panel_lines(img, "Player1") == [0], "the panel does not name Player1 first")
        check(ref.panel_lines(img, "CPU") == [1], "the panel does not name CPU second")
        check(ref.panel_lines(img, "Mines: 0") == [0, 1], "the panel does not show 0 mines twice")
        check(ref.panel_lines(img, "Wins: 0") == [0, 1], "the panel shows wins on a first start")
        check(ref.to_move(img) == 0, "the first seat is not to move")

        # A click on a tile's centre opens it or flags it for the first seat.
        row, col = 7, 9
        box = (BOARD_X + TILE * col, BOARD_Y + TILE * row, TILE, TILE)
        before = img.crop(box).pixels
        run.click(*tile_centre(row, col))

        def changed():
            now = run.grab()
            return now if now.crop(box).pixels != before else None
        after = wait_for(changed, 20, "the clicked tile to change", seen=run.describe)
        state = run.board(after)[row][col]
        check(state in ".b", f"the clicked tile shows {state!r}, not open or a blue flag")

        run.key("Escape")
        run.wait_screen("menu")
        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end the game with status 0")
        cfg = run.config()
        startup = cfg.get("startup", {})
        check(startup == {"windowed": "1", "sound": "1", "p1name": "Player1", "p2name": "CPU",
                          "p1type": "0", "p2type": "1", "cpu_pace": "100", "relay": "",
                          "scale": "0"},
              f"the saved start-up settings are {startup}")
        check(list(startup) == list(STARTUP_KEYS), f"start-up keys in the order {list(startup)}")
        check("scores" not in cfg, f"a game left by Esc recorded {cfg.get('scores')}")


if __name__ == "__main__":
    sys.exit(main([("first start with no configuration", first_start_defaults)]))
