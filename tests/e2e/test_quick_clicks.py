"""A click as short as a fast mouse or a touchpad tap makes it, press and
release in the same instant (xdotool click), is taken like any other: on the
win announcement's "Ok" straight after the computer's winning move, every
time, and on the buttons of the menus."""

import sys
import time

from tarnowen_e2e import (ALERT_BOX, GAME_QUIT_BOX, E2EFailure, GameRun, LOGIN_PLAY,
                          MENU_START, centre, check, find_text, main)
from tarnowen_e2e.xdisplay import xdotool

GAMES = 10
COMPUTERS = "[startup]\np1name = CPU\np2name = CPU\np1type = 1\np2type = 1\n"


def quick_click(run, x, y):
    """Moves to the picture's pixel (x, y), waits for the pointer to be
    there, then presses and releases the left button with no time between."""
    run.move(x, y)
    time.sleep(0.2)
    xdotool("click", "1")


def ok_of(run, img):
    found = find_text(img, run.reference().font, "Ok", ALERT_BOX)
    check(found, "the announcement shows no \"Ok\"")
    x, y, _ = found[0]
    return x + 4, y + 3


def quick_click_on_ok_after_the_computers_win(opts):
    with GameRun(opts, config=COMPUTERS) as run:
        run.start()
        run.wait_screen("menu")
        taken = 0
        for _ in range(GAMES):
            run.click(*MENU_START)
            run.wait_screen("login")
            run.click(*LOGIN_PLAY)
            run.wait_screen("game")
            end = run.watch_game(["CPU"])
            quick_click(run, *ok_of(run, end.img))
            try:
                run.wait_screen("menu", timeout=5, what="the menu after a quick click on Ok")
                taken += 1
            except E2EFailure:
                # Answered by key, so that the next game can be tried.
                run.key("o")
                run.wait_screen("menu")
        check(taken == GAMES, f"a quick click on \"Ok\" closed the announcement {taken} times "
              f"in {GAMES}")


def quick_clicks_on_the_menus_buttons(opts):
    """At twice the picture's size too, where the pointer is read back in
    the picture's pixels."""
    for scale in ("1", "2"):
        with GameRun(opts, startup={"scale": scale}) as run:
            run.start()
            run.wait_screen("menu")
            for round in range(3):
                quick_click(run, *MENU_START)
                run.wait_screen("login", timeout=5, what=f"the set-up screen after a quick "
                                f"click on Start Game (scale {scale}, round {round})")
                quick_click(run, *LOGIN_PLAY)
                run.wait_screen("game", timeout=5, what=f"the game after a quick click on Play "
                                f"(scale {scale}, round {round})")
                quick_click(run, *centre(GAME_QUIT_BOX))
                run.wait_screen("menu", timeout=5, what=f"the menu after a quick click on Quit "
                                f"(scale {scale}, round {round})")


if __name__ == "__main__":
    sys.exit(main([
        ("a quick click on Ok after the computer's winning move, ten times in ten",
         quick_click_on_ok_after_the_computers_win),
        ("quick clicks on Start Game, Play and the game's Quit", quick_clicks_on_the_menus_buttons),
    ]))
