"""Where things stand on the game's 320 by 200 screens, window-relative, as
the dialog tables put them, and the small sums the tests do with them.

Python standard library only.
"""

WINDOW_NAME = "Tarnowen"
SCREEN_W, SCREEN_H = 320, 200
MAX_FACTOR = 8            # the largest "scale" the game takes


def fitting_factor(width, height):
    """The largest factor whose 320 by 200 picture fits in the area."""
    n = MAX_FACTOR
    while n > 1 and (SCREEN_W * n > width or SCREEN_H * n > height):
        n -= 1
    return n

# Where things are on the screens, window-relative (the dialog tables).
MENU_START = (80, 90)           # "Start Game" 40,80 80x20
MENU_INSTRUCTIONS_BOX = (40, 110, 80, 20)
MENU_INSTRUCTIONS = (80, 120)
MENU_QUIT = (80, 150)           # "Quit Game" 40,140 80x20
MENU_WINDOWED_BOX = (220, 160, 24, 24)
MENU_SOUND_BOX = (260, 160, 24, 24)
LOGIN_NAME_BOX = [(76, 90, 63, 16), (180, 90, 63, 16)]
LOGIN_LIST_BOX = [(76, 110, 63, 32), (180, 110, 63, 32)]
LOGIN_PLAY = (212, 170)         # "Play >" 180,160 64x20
LOGIN_BACK = (108, 170)         # "< Back" 76,160 64x20
INSTR_BACK = (276, 170)         # "< Back" 244,160 64x20
GAME_QUIT = (65, 180)           # "Quit" 25,170 80x20
GAME_QUIT_BOX = (25, 170, 80, 20)
BOARD_X, BOARD_Y, TILE = 110, 4, 12
PANEL_BOX = (20, 4, 60, 120)
ALERT_BOX = (10, 40, 300, 120)   # alert boxes stand in the middle of the screen


def centre(box):
    x, y, w, h = box
    return (x + w // 2, y + h // 2)


def list_entry(seat, entry):
    """Middle of entry 0 ("Human"), 1 ("Cpu") or 2 ("Sharp") of a seat's
    type list scrolled to its top (it shows three rows; "Cunning" is below
    them): rows are 8 pixels high from 2 pixels below the list's top."""
    x, y, w, h = LOGIN_LIST_BOX[seat]
    return (x + w // 2, y + 2 + 8 * entry + 4)


def tile_centre(row, col):
    return (BOARD_X + TILE * col + TILE // 2, BOARD_Y + TILE * row + TILE // 2)
