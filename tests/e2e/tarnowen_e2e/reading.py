"""Reading the screen with what the game draws with.

`Reference` holds the two fonts of fonts.dat and the board's sprites, read
from the data folder; `find_text` finds a text exactly where it stands, in
one colour, and the board's sprites tell covered, open and flagged tiles
apart. Readings of the board and the panel are kept by the bytes of the
part of the picture they came from, so a picture seen before costs nothing
to read again.

Python standard library only.
"""

import os

from .datafile import read_fonts
from .errors import check
from .images import read_bmp
from .layout import BOARD_X, BOARD_Y, GAME_QUIT_BOX, PANEL_BOX, SCREEN_W, TILE


def find_text(image, font, text, box=None):
    """Places (x, y, colour) where `text` stands in the picture in one
    colour: every ink pixel of the rendering has that colour and no other
    pixel of the text's cell has it."""
    pattern = font.render(text)
    ph, pw = len(pattern), len(pattern[0])
    ink = [(x, y) for y in range(ph) for x in range(pw) if pattern[y][x]]
    check(ink, f"nothing to find in {text!r}")
    # The blank columns before the first and after the last ink are left
    # out: an edit box's caret may stand there.
    left, right = min(x for x, _ in ink), max(x for x, _ in ink)
    blank = [(x, y) for y in range(ph) for x in range(left, right + 1) if not pattern[y][x]]
    fx, fy = ink[0]
    # Two pixels looked at before the whole pattern: most places fail there.
    sx, sy = ink[-1]
    kx, ky = blank[0] if blank else ink[0]
    bx, by, bw, bh = box if box else (0, 0, image.width, image.height)
    found = []
    px = image.pixels
    for y in range(max(by, fy), min(by + bh, image.height - ph + fy + 1)):
        oy = y - fy
        if oy < 0 or oy + ph > image.height:
            continue
        row = px[y]
        for x in range(max(bx, fx), min(bx + bw, image.width - pw + fx + 1)):
            c = row[x]
            ox = x - fx
            if ox < 0 or ox + pw > image.width:
                continue
            if px[oy + sy][ox + sx] != c or (blank and px[oy + ky][ox + kx] == c):
                continue
            if all(px[oy + j][ox + i] == c for i, j in ink) and \
               all(px[oy + j][ox + i] != c for i, j in blank):
                found.append((ox, oy, c))
    return found


class Reference:
    """What the game draws with, read from the data folder: its two fonts and
    the sprites of the board, so a picture of the screen can be read."""

    def __init__(self, data):
        self._tiles = {}        # a tile's bytes -> its letter
        self._panels = {}       # (panel bytes, what was read) -> what it gave
        fonts = read_fonts(os.path.join(data, "fonts.dat"))
        self.font, self.big_font = fonts[0], fonts[1]
        bmps = os.path.join(data, "bmps")
        self.sprites = {name: read_bmp(os.path.join(bmps, name + ".bmp")) for name in (
            "water", "block", "blue_flag", "red_flag", "bluebox", "redbox",
            "window", "fullscreen", "soundson", "soundsoff")}

    def sprite_at(self, img, name, x, y):
        """True when every opaque pixel of the sprite (palette index 0 is
        draw_sprite's transparent colour) shows at (x, y) in img."""
        spr = self.sprites[name]
        for j in range(spr.height):
            row = img.pixels[y + j]
            for i in range(spr.width):
                if spr.index[j][i] != 0 and row[x + i] != spr.pixels[j][i]:
                    return False
        return True

    def board(self, img):
        """The board as 16 strings, one per row: "~" covered, "b" a mine
        flagged by the first seat, "r" by the second, "." open."""
        rows = []
        for r in range(16):
            line = ""
            for c in range(16):
                x, y = BOARD_X + TILE * c, BOARD_Y + TILE * r
                key = img.key((x, y, TILE, TILE))
                letter = self._tiles.get(key)
                if letter is None:
                    letter = self._tile(img, x, y)
                    self._tiles[key] = letter
                line += letter
            rows.append(line)
        return rows

    def _tile(self, img, x, y):
        for name, letter in (("water", "~"), ("blue_flag", "b"), ("red_flag", "r")):
            if self.sprite_at(img, name, x, y):
                return letter
        return "."

    def box_height(self):
        return self.sprites["bluebox"].height

    def panel_seat(self, y):
        """Which seat's half of the score panel a text line at y is in."""
        return 0 if y < PANEL_BOX[1] + self.box_height() + 5 else 1

    def panel_lines(self, img, text):
        """The seats whose half of the score panel shows `text`."""
        key = (img.key(PANEL_BOX), text)
        if key not in self._panels:
            self._panels[key] = sorted({self.panel_seat(y) for _, y, _ in
                                        find_text(img, self.font, text, PANEL_BOX)})
        return self._panels[key]

    def panel_numbers(self, img, label):
        """{seat: n} for the seats whose half of the score panel shows the
        line "<label> <n>" ("Wins:", "Loses:", "Mines:"): the label is found
        where it stands and the digits after it are read glyph by glyph in
        the label's colour."""
        key = (img.key(PANEL_BOX), "numbers", label)
        if key not in self._panels:
            found = {}
            after_label = len(self.font.render(label + " ")[0])
            for x, y, colour in find_text(img, self.font, label, PANEL_BOX):
                digits = self._digits(img, x + after_label, y, colour)
                if digits:
                    found[self.panel_seat(y)] = int(digits)
            self._panels[key] = found
        return self._panels[key]

    def _digits(self, img, x, y, colour):
        """The digits drawn in `colour` from (x, y) on, one glyph cell after
        the other, until a cell shows none."""
        height = self.font.height()
        digits = ""
        while True:
            for d in "0123456789":
                w, gh, bits = self.font.glyphs[ord(d)]
                if x + w <= img.width and y + height <= img.height and all(
                        (img.pixels[y + j][x + i] == colour) == bool(j < gh and bits[j][i])
                        for j in range(height) for i in range(w)):
                    digits += d
                    x += w
                    break
            else:
                return digits

    def panel_tallies(self, img):
        """((wins, losses) of the first seat, (wins, losses) of the second)
        as the score panel shows them, or None when it shows them not for
        both seats (no game screen, a panel half drawn)."""
        wins, loses = self.panel_numbers(img, "Wins:"), self.panel_numbers(img, "Loses:")
        if sorted(wins) != [0, 1] or sorted(loses) != [0, 1]:
            return None
        return tuple((wins[seat], loses[seat]) for seat in (0, 1))

    def to_move(self, img):
        """The seat whose box says "is playing", or None."""
        seats = self.panel_lines(img, "is playing")
        return seats[0] if len(seats) == 1 else None


_references = {}


def reference(data):
    """The Reference of a data folder, read once per process."""
    if data not in _references:
        _references[data] = Reference(data)
    return _references[data]


def screen_name(ref, img):
    """"menu", "login", "instructions", "game" or None (an alert over the
    screen, a screen half drawn)."""
    top = (0, 0, SCREEN_W, 24)
    for title, name in (("Tarnowen", "menu"), ("Login", "login"),
                        ("Instructions", "instructions")):
        if find_text(img, ref.big_font, title, top):
            return name
    if find_text(img, ref.font, "Quit", GAME_QUIT_BOX) and \
       find_text(img, ref.font, "Mines: ", PANEL_BOX):
        return "game"
    return None
