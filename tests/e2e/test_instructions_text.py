"""The instructions screen shows every text line where its table puts it, in
the game's font, whole."""

import sys

from tarnowen_e2e import (MENU_INSTRUCTIONS, MENU_INSTRUCTIONS_BOX, GameRun,
                          check, find_text, main)

LINES = [
    (20, 40, "Click a water tile to"),
    (22, 50, "unveil a block."),
    (110, 75, "Each number block indicates the"),
    (108, 85, "number of mines who surrounds it"),
    (108, 95, "diagonals count too!"),
    (20, 120, "The player who flags a mine"),
    (22, 130, "gets to play another time."),
    (110, 155, "A player wins when"),
    (108, 165, "he flags 26 mines."),
    (28, 160, "Mines: 26"),
]


def lines_missing(run, img):
    font = run.reference().font
    missing = []
    for x, y, text in LINES:
        near = (x - 8, y - 8, 6 * len(text) + 16, 24)
        if (x, y) not in [(fx, fy) for fx, fy, _ in find_text(img, font, text, near)]:
            missing.append(text)
    return missing


def entered_by_keyboard(opts):
    with GameRun(opts) as run:
        run.start()
        run.wait_screen("menu")
        run.press_by_keyboard(MENU_INSTRUCTIONS_BOX)
        img = run.wait_screen("instructions")
        missing = lines_missing(run, img)
        check(not missing, f"the instructions screen lacks {missing}")
        run.key("Escape")
        run.wait_screen("menu")
        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end with status 0")


def entered_by_click(opts):
    with GameRun(opts) as run:
        run.start()
        run.wait_screen("menu")
        # The button lies under the line "The player who flags a mine".
        run.click(*MENU_INSTRUCTIONS)
        img = run.wait_screen("instructions")
        missing = lines_missing(run, img)
        run.key("Escape")
        run.wait_screen("menu")
        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end with status 0")
        check(not missing, f"after the pointer left, the instructions screen lacks {missing}")


if __name__ == "__main__":
    sys.exit(main([
        ("entered by the keyboard, every line shows whole", entered_by_keyboard),
        ("entered by a click, the pointer leaves every line whole", entered_by_click),
    ]))
