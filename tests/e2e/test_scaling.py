"""The picture enlarged on a 1920 by 1080 display, on an X server of its own.

Automatic scaling opens a 1280 by 800 window: the picture at 4x. Every
screen, a held button's pressed look and F10's alert, read off the window
and reduced by 4, is pixel for pixel what the same steps show at "scale" 1,
and every enlarged pixel is an even 4 by 4 square. A whole game against the
computer is played by clicks at enlarged coordinates; its win alert is
answered with Play Again, the next one with Ok while a close request waits
(by their keys; F10's alert is answered by a click on its button).
Full screen shows the picture at 5x, centred on black, and takes clicks;
back in a window it is 4x again. The window's close button ends the game
from each screen, saving the settings and recording no unfinished game.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tarnowen_e2e import (ALERT_BOX, BOARD_X, BOARD_Y, HOLD_SECONDS, LOGIN_NAME_BOX,  # noqa: E402
                          LOGIN_PLAY, MENU_INSTRUCTIONS, MENU_START, MENU_WINDOWED_BOX,
                          STARTUP_KEYS, TILE, E2EFailure, GameRun, bmp_info, centre, check,
                          connection, enlarged_evenly, find_text, list_entry, main, patience,
                          run_tool, tile_centre, wait_for)

DESKTOP = (1920, 1080)
WINDOW_FACTOR = 4           # 1280 by 800 fits in 90% of 1920 by 1080, 1600 by 1000 does not
FULL_SCREEN_FACTOR = 5      # 1600 by 1000 fits in 1920 by 1080
PERSON_AND_COMPUTER = "[startup]\np1type = 0\np2type = 1\np1name = Ann\np2name = CPU\n"


def press_and_hold(run, x, y):
    """Presses the left button at (x, y) and keeps it down; gives the
    window's picture and the reduced one while it is held, then lets go."""
    run.move(x, y)
    time.sleep(0.05)
    run._xdo("mousedown", 1)
    try:
        time.sleep(0.4)
        raw = run.grab_window()
        return raw, run.grab()
    finally:
        run._xdo("mouseup", 1)
        time.sleep(0.15)
        run.park_pointer()


def tour(run):
    """The same steps at any factor; gives {name: (window picture, reduced
    picture)} of what each step showed."""
    seen = {}

    def look(name, img=None):
        raw = run.grab_window()
        seen[name] = (raw, img or run.grab())

    run.start()
    look("menu", run.wait_screen("menu"))

    # F10 saves the 320 by 200 picture and says so in an alert.
    picture, shown = run.f10("screenshot0.bmp")
    check(bmp_info(run.path("screenshot0.bmp")) == (320, 200, 8),
          "screenshot0.bmp is not an 8-bit 320 by 200 BMP")
    diff = picture.differing(seen["menu"][1])
    check(diff == 0, f"screenshot0.bmp differs from the menu in {diff} pixels")
    check(run.has_text(shown, "Picture saved", ALERT_BOX), "no \"Picture saved\" alert")
    look("F10's alert", shown)
    # The alert stands on the picture: its button takes a click there.
    click_alert_button(run, shown, "Ok")
    wait_for(lambda: run.grab().differing(seen["menu"][1]) == 0, 5,
             "the menu to come back whole after the alert")

    run.click(*MENU_INSTRUCTIONS)
    look("instructions", run.wait_screen("instructions"))
    run.key("Escape")
    run.wait_screen("menu")

    # Start Game held down shows its pressed look; letting go opens the
    # set-up screen.
    raw, held = press_and_hold(run, *MENU_START)
    seen["Start Game held"] = (raw, held)
    check(held.differing(seen["menu"][1], box=(40, 80, 80, 20)) > 0,
          "Start Game does not look pressed while held")
    look("set-up", run.wait_screen("login"))

    # The name box takes typing and the lists take clicks.
    run.retype_name(0, "Ann", "Zoe")
    img = run.grab()
    check(run.name_ink(img, 0, "Zoe"), "the first name box does not show the typed Zoe")
    run.click(*list_entry(1, 0))
    img = run.grab()
    check(run.list_selection(img, 1) == 0, "a click on Human did not mark it in the second list")
    check(run.name_ink(img, 1, "CPU") == run.name_ink(img, 0, "Zoe"),
          "the second name box is not enabled for a person")
    run.click(*list_entry(1, 1))
    img = run.grab()
    check(run.list_selection(img, 1) == 1, "a click on Cpu did not mark it in the second list")
    look("set-up after typing and choosing", img)

    run.click(*LOGIN_PLAY)
    look("game", run.wait_screen("game"))
    return seen


# The focused name box's caret blinks: it is no part of the comparisons.
IGNORED = {"set-up": LOGIN_NAME_BOX, "set-up after typing and choosing": LOGIN_NAME_BOX}


def compare_tours(small, large, factor):
    for name, (_, want) in small.items():
        raw, got = large[name]
        check((raw.width, raw.height) == (320 * factor, 200 * factor),
              f"{name}: the window is {raw.width}x{raw.height}")
        uneven = enlarged_evenly(raw, factor)
        check(not uneven, f"{name}: enlarged pixels that are not even squares at {uneven}")
        diff = got.differing(want, ignore=IGNORED.get(name, ()))
        check(diff == 0, f"{name}: {diff} pixels differ from the same screen at scale 1")


def person_moves(run, img):
    """A click on the first covered tile when the finished picture img says
    the person is to move, then a look until the game has taken it (the
    tile no longer covered). A second click before that could come on the
    computer's turn and, should its move win, land on the announcement's
    buttons."""
    ref = run.reference()
    if ref.to_move(img) != 0:
        return
    board = ref.board(img)
    covered = [(row, col) for row in range(16) for col in range(16) if board[row][col] == "~"]
    if not covered:
        return
    row, col = covered[0]
    run.click(*tile_centre(row, col), hold=0.05)
    end = time.monotonic() + patience(5)
    while time.monotonic() < end and ref.board(run.grab())[row][col] == "~":
        time.sleep(0.05)


def play_to_the_end(run, names=("Zoe", "CPU"), timeout=400):
    """Plays the person's seat by clicks until the win alert shows; gives
    the picture with the alert and the winner's name. Only a finished
    picture tells whose turn it is: the board is drawn before the panel."""
    ref = run.reference()
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        check(run.alive(), "the game ended during play")
        img, _ = run.observe()
        for name in names:
            if find_text(img, ref.font, f"{name} wins!", ALERT_BOX):
                print(f"{name} won after {timeout - (end - time.monotonic()):.0f} s")
                return img, name
        person_moves(run, img)
        time.sleep(0.1)
    raise E2EFailure(f"no win alert within {timeout} s (the screen shows "
                     f"{run.describe(label='no-win-alert')})")


def click_alert_button(run, img, label):
    """Clicks the alert's button of that label at the picture's factor."""
    found = find_text(img, run.reference().font, label, ALERT_BOX)
    check(found, f"the alert has no {label!r} button")
    x, y, _ = found[0]
    run.click(x + 4, y + 3)


def answer_announcement(run, winner, key):
    """Answers the win announcement with a button's key; it must go."""
    ref = run.reference()
    run.key(key)

    def gone():
        if not run.alive():
            return True
        try:
            return not find_text(run.grab(), ref.font, f"{winner} wins!", ALERT_BOX)
        except E2EFailure:
            return not run.alive()      # the window went with the game
    wait_for(gone, 5, f"the announcement to go after {key!r}", seen=run.describe)


def edge_press_hits_the_neighbour(run, img):
    """A press on a tile's left edge pixel, one enlarged pixel left of its
    hit box, uncovers the tile on its left."""
    ref = run.reference()
    row, col = 7, 9
    check(ref.board(img)[row][col - 1] == "~", "the tile to press is not covered")
    edge_x = BOARD_X + TILE * col
    wx = edge_x * run.factor + run.factor // 2
    wy = (BOARD_Y + TILE * row + TILE // 2) * run.factor
    run.move_exact(wx, wy)
    time.sleep(0.05)
    run._xdo("mousedown", 1)
    time.sleep(HOLD_SECONDS)
    run._xdo("mouseup", 1)
    run.park_pointer()
    after = wait_for(lambda: (lambda b: b if b[row][col - 1] != "~" else None)(
        ref.board(run.grab())), 3, "the neighbour of the pressed edge to open")
    print(f"edge press at window x {wx}: tile ({row}, {col - 1}) shows {after[row][col - 1]!r}, "
          f"({row}, {col}) shows {after[row][col]!r}")


def icon_size(win):
    """Width and height of the icon picture a window's WM_HINTS name, or None."""
    hints = run_tool(["xprop", "-id", str(win), "WM_HINTS"])
    m = re.search(r"bitmap id # to use for icon: (0x[0-9a-fA-F]+)", hints)
    return connection().drawable_size(int(m.group(1), 16)) if m else None


def xpm_size(opts):
    """The size the game's window icon, data/icons/tarnowen.xpm, states."""
    with open(os.path.join(opts.data, "icons", "tarnowen.xpm")) as f:
        w, h = re.search(r'"(\d+) (\d+) \d+ \d+"', f.read()).groups()
    return int(w), int(h)


def enlarged_game(opts):
    with GameRun(opts, config=PERSON_AND_COMPUTER) as small:
        seen_small = tour(small)
    with GameRun(opts, config=PERSON_AND_COMPUTER, startup={"scale": "0"}) as run:
        seen = tour(run)
        check(run.factor == WINDOW_FACTOR, f"automatic scaling chose {run.factor}x")
        named = run.named_windows()
        check(named, "no window titled Tarnowen")
        icons = {icon_size(w) for w in named}
        check(icons == {xpm_size(opts)}, f"the window's icon is {icons}, not the game's XPM")
        compare_tours(seen_small, seen, WINDOW_FACTOR)

        edge_press_hits_the_neighbour(run, seen["game"][1])
        img, winner = play_to_the_end(run)
        answer_announcement(run, winner, "p")
        # The winner moves first, so a computer may have moved already: the
        # new game is told by its panel's tallies.
        img = run.wait_next_game(img, timeout=10)
        ref = run.reference()
        results = (ref.panel_lines(img, "Wins: 1"), ref.panel_lines(img, "Loses: 1"))
        check(sorted(results[0] + results[1]) == [0, 1],
              f"the new game's panel shows wins of {results[0]} and losses of {results[1]}, "
              f"not the first game's result")

        # The second game's alert: a close request waits for its answer.
        img, winner = play_to_the_end(run)
        run.request_close()
        time.sleep(1.0)
        check(run.alive(), "the close request ended the game under its win alert")
        check(run.grab().differing(img) == 0, "the win alert went away on the close request")
        answer_announcement(run, winner, "o")
        check(run.wait_exit() == 0, "the close request did not end the game with status 0")
        cfg = run.config()
        scores = cfg.get("scores", {})
        games = sum(int(scores.get(f"{name}{kind}", 0))
                    for name in ("Zoe", "CPU") for kind in ("points", "loses"))
        check(games == 4, f"two finished games recorded as {scores}")
        check(cfg["startup"].get("scale") == "0", "automatic scaling not saved as 0")


def full_screen_and_back(opts):
    with GameRun(opts) as small:
        small.start()
        menu_small = small.wait_screen("menu")
        small.click(*MENU_INSTRUCTIONS)
        instructions_small = small.wait_screen("instructions")

    with GameRun(opts, startup={"scale": "0"}) as run:
        run.start()
        run.wait_screen("menu")
        run.click(*centre(MENU_WINDOWED_BOX))
        wait_for(run.fills_display, 10, "the display-filling window")
        run.win = wait_for(lambda: run.game_window() if run.fills_display() else None, 10,
                           "the full-screen picture")
        menu = run.wait_screen("menu")
        check(run.factor == FULL_SCREEN_FACTOR, f"full screen shows the picture at {run.factor}x")
        w, h = connection().size()
        check(run.origin == ((w - 320 * 5) // 2, (h - 200 * 5) // 2),
              f"the picture stands at {run.origin}")
        raw = run.grab_window()
        check((raw.width, raw.height) == (w, h), f"the full screen is {raw.width}x{raw.height}")
        ox, oy = run.origin
        border = [(0, 0), (ox - 1, oy), (ox, oy - 1), (ox + 1600, oy + 999), (w - 1, h - 1)]
        colours = {raw.at(x, y) for x, y in border}
        check(colours == {(0, 0, 0)}, f"the border around the picture shows {colours}")
        check(not enlarged_evenly(raw, FULL_SCREEN_FACTOR, run.origin), "uneven pixels at 5x")
        # Only the display-mode button's picture differs: it shows the mode
        # a click switches to.
        diff = menu.differing(menu_small, ignore=(MENU_WINDOWED_BOX,))
        check(diff == 0, f"the full-screen menu differs from the window's in {diff} pixels")

        run.click(*MENU_INSTRUCTIONS)
        img = run.wait_screen("instructions")
        check(img.differing(instructions_small) == 0, "the full-screen instructions differ")
        run.key("Escape")
        run.wait_screen("menu")

        run.click(*centre(MENU_WINDOWED_BOX))
        wait_for(lambda: not run.fills_display(), 10, "the window to come back")
        run.win = wait_for(run.game_window, 10, "the game's window")
        img = run.wait_screen("menu")
        check(run.factor == WINDOW_FACTOR, f"back in a window the picture is {run.factor}x")
        check(img.differing(menu_small) == 0, "the menu back in the window differs")

        run.request_close()
        check(run.wait_exit() == 0, "the close request on the menu did not end with status 0")
        check(run.config()["startup"].get("windowed") == "1", "the window mode was not saved")


def close_from_each_screen(opts):
    def screen_login(run):
        run.click(*MENU_START)
        run.wait_screen("login")

    def screen_instructions(run):
        run.click(*MENU_INSTRUCTIONS)
        run.wait_screen("instructions")

    def unfinished_game(run):
        screen_login(run)
        run.click(*LOGIN_PLAY)
        img = run.wait_screen("game")
        run.click(*tile_centre(3, 3))
        wait_for(lambda: run.reference().board(run.grab()) != run.reference().board(img), 3,
                 "the first move")

    for name, reach in (("the menu", lambda run: None), ("the set-up screen", screen_login),
                        ("the instructions", screen_instructions),
                        ("an unfinished game", unfinished_game)):
        with GameRun(opts, config=PERSON_AND_COMPUTER, startup={"scale": "0"}) as run:
            run.start()
            run.wait_screen("menu")
            reach(run)
            run.request_close()
            check(run.wait_exit() == 0, f"the close request on {name} did not end with status 0")
            cfg = run.config()
            check(sorted(cfg.get("startup", {})) == sorted(STARTUP_KEYS),
                  f"the close request on {name} saved {cfg.get('startup')}")
            check("scores" not in cfg, f"the close request on {name} recorded {cfg.get('scores')}")


if __name__ == "__main__":
    sys.exit(main([
        ("at 4x the screens are the 1x ones and a whole game is played by clicks", enlarged_game),
        ("full screen shows 5x centred on black, then a window at 4x again",
         full_screen_and_back),
        ("the close button quits from every screen", close_from_each_screen),
    ], screen=DESKTOP))
