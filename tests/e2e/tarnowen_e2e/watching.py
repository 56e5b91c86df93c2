"""Looking at the game's screen: `Watching`, the part of `GameRun` that
grabs the picture, reads it and waits for a screen.

The screen is read over this process's Xlib connection (XGetImage, no side
effect) and reduced by the window's factor to the game's own 320 by 200
pixels, then read with what the game draws with (see `reading`). Every
wait sleeps between looks and has a timeout; when it runs out the failure
says which wait it was and what the screen showed (the name of the screen,
and a PNG of it kept in $TARNOWEN_E2E_ARTIFACTS).

Owns: the last picture grabbed (kept so that a picture equal to it is the
same Image, whose readings cost nothing again) and the screen names read
so far. Uses the run's window (`GameWindow`), its process (`GameLife`) and
the pointer (`Input.park_pointer`).
"""

import os
import tempfile
import time

from . import xdisplay
from .errors import E2EFailure, check, patience, wait_for
from .images import from_zpixmap, reduce_picture, write_png
from .layout import GAME_QUIT_BOX, LOGIN_LIST_BOX, LOGIN_NAME_BOX, PANEL_BOX, SCREEN_H, SCREEN_W
from .reading import find_text, reference, screen_name

LOOK_SECONDS = 0.05       # between two looks at a screen that is awaited


def artifacts_dir():
    return os.environ.get("TARNOWEN_E2E_ARTIFACTS") or os.path.join(
        tempfile.gettempdir(), "tarnowen-e2e-failures")


class Watching:
    """The game's picture, what it shows, and waits for it."""

    def __init__(self):
        self._last_raw = None
        self._last_img = None
        self._names = {}

    # ---- the picture
    def grab(self):
        """The game's 320 by 200 picture now, reduced by the factor. A
        picture equal to the last one is that same Image, so readings kept
        with it cost nothing again."""
        check(self.win is not None, "no window to read")
        ox, oy = self.origin
        w, h = SCREEN_W * self.factor, SCREEN_H * self.factor
        got = xdisplay.connection().raw(self.win, w, h, ox, oy)
        if got is None:
            raise E2EFailure(f"the game's window {self.win} cannot be read (gone?)")
        if got[0] != self._last_raw:
            self._last_raw = got[0]
            self._last_img = reduce_picture(from_zpixmap(got[0], w, h, got[1]), self.factor)
        return self._last_img

    def grab_window(self):
        """The whole window as the display shows it, at its own size."""
        check(self.win is not None, "no window to read")
        size = xdisplay.connection().drawable_size(self.win)
        check(size is not None, f"the game's window {self.win} cannot be read (gone?)")
        img = xdisplay.connection().picture(self.win, *size)
        check(img is not None, f"the game's window {self.win} cannot be read (gone?)")
        return img

    # ---- what a failure says it saw
    def keep_picture(self, img, label):
        """Writes img as a PNG among the failure pictures; gives its path."""
        folder = artifacts_dir()
        os.makedirs(folder, exist_ok=True)
        safe = "".join(c if c.isalnum() else "-" for c in label)[:60]
        path = os.path.join(folder, f"{os.getpid()}-{int(time.time() * 1000) % 10**8}-{safe}.png")
        write_png(path, img, scale=2)
        return path

    def describe(self, img=None, label="screen"):
        """What the screen shows, in words, for a failure message: the
        screen's name and where a picture of it was kept."""
        if img is None:
            if not self.alive():
                return f"nothing: the game ended with status {self.proc.returncode}"
            try:
                img = self.grab()
            except E2EFailure as e:
                return f"nothing readable ({e})"
        return f"{self.screen_name(img) or 'no known screen'} (picture kept as " \
               f"{self.keep_picture(img, label)})"

    # ---- waits
    def settle(self, timeout=20, quiet=0.4, box=None):
        """Waits until the picture stays the same for `quiet` seconds."""
        last = self.grab().crop(box) if box else self.grab()
        since = time.monotonic()
        end = since + patience(timeout)
        while time.monotonic() < end:
            time.sleep(LOOK_SECONDS)
            now = self.grab().crop(box) if box else self.grab()
            if now.pixels != last.pixels:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return now
        raise E2EFailure(f"the screen kept changing for {patience(timeout):g} s "
                         f"(last: {self.describe(label='kept-changing')})")

    def wait_screen(self, name, timeout=30, also=None, what=None):
        """Waits for the named screen (and for also(picture) to hold, when
        given) and gives its picture. While the display mode changes the
        window may be away for a moment: it is looked up again."""
        self.park_pointer()
        seen = []

        def shown():
            if not self.alive():
                raise self.ended(f"while waiting for the {name} screen")
            try:
                img = self.grab()
            except E2EFailure:
                self.win = self.game_window() or self.win
                return None
            seen[:] = [img]
            if self.screen_name(img) != name or (also and not also(img)):
                return None
            return img
        what = what or f"the {name} screen"
        return wait_for(shown, timeout, what, LOOK_SECONDS,
                        seen=lambda: self.describe(seen[0] if seen else None, what))

    # ---- what the picture shows
    def reference(self):
        return reference(self.opts.data)

    def screen_name(self, img=None):
        """"menu", "login", "instructions", "game" or None (an alert over the
        screen, a screen half drawn)."""
        img = img or self.grab()
        # Kept by the parts the name is read from: a move on the board does
        # not change them.
        key = img.key((0, 0, SCREEN_W, 24)) + img.key(GAME_QUIT_BOX) + img.key(PANEL_BOX)
        if key not in self._names:
            if len(self._names) > 64:
                self._names.clear()
            self._names[key] = screen_name(self.reference(), img)
        return self._names[key]

    def has_text(self, img, text, box=None, big=False):
        ref = self.reference()
        return bool(find_text(img, ref.big_font if big else ref.font, text, box))

    def board(self, img):
        return self.reference().board(img)

    def name_ink(self, img, seat, name):
        """The colour a seat's name box shows `name` in, or None when the box
        does not show it."""
        found = find_text(img, self.reference().font, name, LOGIN_NAME_BOX[seat])
        return found[0][2] if found else None

    def list_selection(self, img, seat):
        """The entry (0 "Human", 1 "Cpu", 2 "Sharp") marked in a seat's type
        list, scrolled to its top: the one row of the three shown whose
        background differs from the list's unmarked rows."""
        x, y, w, h = LOGIN_LIST_BOX[seat]
        sx = x + 4
        rows = [img.at(sx, y + 2 + 8 * e + 1) for e in (0, 1, 2)]
        marked = [e for e in (0, 1, 2) if rows.count(rows[e]) == 1]
        return marked[0] if len(marked) == 1 else None
