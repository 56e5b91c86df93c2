"""Esc and the back buttons on every screen lead where the screen flow says;
leaving a game records nothing; Esc on the menu saves and ends like Quit."""

import sys

from tarnowen_e2e import (GAME_QUIT, GameRun, INSTR_BACK, LOGIN_BACK, LOGIN_PLAY,
                          MENU_INSTRUCTIONS, MENU_QUIT, MENU_START, STARTUP_KEYS,
                          check, main, tile_centre)


def escape_and_back_on_every_screen(opts):
    # A configuration with one key only: Esc on the menu must write them all.
    with GameRun(opts, config="[startup]\np1name = Esc Tester\n") as run:
        run.start()
        run.wait_screen("menu")

        run.click(*MENU_START)
        img = run.wait_screen("login")
        computer_box = run.name_ink(img, 1, "CPU")
        run.key("Escape")
        run.wait_screen("menu")
        run.click(*MENU_START)
        img = run.wait_screen("login")
        check(computer_box and run.name_ink(img, 1, "CPU") == computer_box,
              "the computer's name box is not drawn the same on the second showing")
        run.click(*LOGIN_BACK)
        run.wait_screen("menu")

        run.click(*MENU_INSTRUCTIONS)
        run.wait_screen("instructions")
        run.key("Escape")
        run.wait_screen("menu")
        run.click(*MENU_INSTRUCTIONS)
        run.wait_screen("instructions")
        run.click(*INSTR_BACK)
        run.wait_screen("menu")

        # A game left by Esc after a move, then one left by its Quit button.
        img = run.new_game_from_menu()
        check(run.reference().panel_lines(img, "Esc Tester") == [0],
              "the stored name is not the first seat's")
        run.click(*tile_centre(3, 3))
        run.key("Escape")
        run.wait_screen("menu")
        run.new_game_from_menu()
        run.click(*GAME_QUIT)
        run.wait_screen("menu")

        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end the game with status 0")
        cfg = run.config()
        startup = cfg.get("startup", {})
        check(sorted(startup) == sorted(STARTUP_KEYS), f"Esc saved the start-up keys {list(startup)}")
        check(startup.get("p1name") == "Esc Tester", f"p1name saved as {startup.get('p1name')!r}")
        check("scores" not in cfg, f"games left by Esc and Quit recorded {cfg.get('scores')}")


def play_starts_with_the_first_seat(opts):
    # At the normal pace: the first moves are followed one by one, with
    # room for a busy machine's slower looks.
    both_computers = "[startup]\np1type = 1\np2type = 1\n"
    with GameRun(opts, config=both_computers, startup={"cpu_pace": "100"}) as run:
        run.start()
        run.wait_screen("menu")
        for attempt in range(2):
            run.click(*MENU_START)
            run.wait_screen("login")
            mover = run.click_and_see_first_mover(*LOGIN_PLAY)
            check(mover == 0, f"game {attempt + 1} from the set-up screen began with seat {mover}")
            # Leave while the second seat is to move: the next game from the
            # set-up screen must still begin with the first.
            run.leave_game_on_turn_of(1)
            run.wait_screen("menu")
        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end with status 0")
        check("scores" not in run.config(), "games left by Esc recorded results")


def quit_game_saves_like_escape(opts):
    with GameRun(opts) as run:
        run.start()
        run.wait_screen("menu")
        run.click(*MENU_QUIT)
        check(run.wait_exit() == 0, "Quit Game did not end with status 0")
        check(sorted(run.config().get("startup", {})) == sorted(STARTUP_KEYS),
              "Quit Game did not save every start-up key")


if __name__ == "__main__":
    sys.exit(main([
        ("Esc and Back on every screen; leaving games records nothing", escape_and_back_on_every_screen),
        ("Play > starts with the first seat, whoever was to move", play_starts_with_the_first_seat),
        ("Quit Game saves and ends like Esc", quit_game_saves_like_escape),
    ]))
