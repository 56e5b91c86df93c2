"""Real X input to the game: `Input`, the part of `GameRun` that moves the
pointer, clicks and types.

Input goes through xdotool with the button or key held for HOLD_SECONDS,
and longer until the game's dialog has made a few passes since it went
down: the dialog loop looks at the mouse and keyboard state between its
passes, and a press released before the next look is never seen. The
library draws its own pointer into the window, so after an input the
pointer is moved out of the way (`park_pointer`) before the next look.

Owns no state. Uses the run's window (`GameWindow`: where a picture pixel
lies, which window takes the keyboard) and its process (`GameLife`: the
game's main thread, to see a press taken).
"""

import time

from . import xdisplay
from .errors import E2EFailure, EnvironmentFailure
from .layout import LOGIN_NAME_BOX, centre

HOLD_SECONDS = 0.1        # how long a button or key stays down
SETTLE_SECONDS = 0.15     # after an input, before the next one
SEEN_WAIT_SECONDS = 3     # the longest a button waits for the game to look
KEY_HOLD_LONGEST = 0.4    # a key: below the X server's auto-repeat delay


class Input:
    """The mouse and the keyboard, as a player uses them."""

    def _xdo(self, *args):
        xdisplay.xdotool(*args)

    # ---- seeing a press taken
    # The main thread sleeps between two passes of its dialog, so every time
    # it is given the processor again is one more pass.
    SEEN_PASSES = 3

    # A thread that runs this long after the press without sleeping is in
    # the library's held-button loop, which only a press starts.
    SEEN_RUN_NS = 30_000_000

    def passes_seen(self):
        """(nanoseconds on the processor, times given the processor) of the
        game's main thread, from its schedstat; None when it cannot be read."""
        if self.proc is None:
            return None
        try:
            with open(f"/proc/{self.proc.pid}/task/{self.proc.pid}/schedstat") as f:
                fields = f.read().split()
            return int(fields[0]), int(fields[2])
        except (OSError, IndexError, ValueError):
            return None

    def hold_until_seen(self, passes_before, hold, longest=SEEN_WAIT_SECONDS):
        """Keeps an input down for `hold` seconds and, beyond that, until the
        game's dialog has made SEEN_PASSES passes since it went down. On a
        loaded machine the game can be left without the processor for longer
        than the hold, and a press that comes and goes between two of its
        looks at the mouse is never seen at all. A press the game took into
        the library's held-button loop (which spins without sleeping) is let
        go as soon as that shows."""
        time.sleep(hold)
        if passes_before is None:
            return
        end = time.monotonic() + longest
        while time.monotonic() < end and self.alive():
            now = self.passes_seen()
            if (now is None or now[1] - passes_before[1] >= self.SEEN_PASSES
                    or now[0] - passes_before[0] >= self.SEEN_RUN_NS):
                return
            time.sleep(0.01)

    # ---- the mouse
    def move(self, x, y):
        self.move_exact(*self.at_window(x, y))

    def move_exact(self, wx, wy):
        """To window coordinates, whatever the factor."""
        self._xdo("mousemove", "--window", self.win, wx, wy)

    def press(self, button=1, hold=HOLD_SECONDS):
        passes = self.passes_seen()
        self._xdo("mousedown", button)
        self.hold_until_seen(passes, hold)
        self._xdo("mouseup", button)

    def click(self, x, y, hold=HOLD_SECONDS, park=True):
        """A left click at window coordinates; then the pointer leaves the
        window, so the next picture shows no pointer."""
        self.move(x, y)
        time.sleep(0.05)
        self.press(hold=hold)
        time.sleep(SETTLE_SECONDS)
        if park:
            self.park_pointer()

    def click_to_start_game(self, x, y):
        """Clicks a button that starts a game ("Play >") and takes the
        pointer off the board at once. Gives the time of the release: a
        button acts on it, so the game begins after it."""
        self.move(x, y)
        time.sleep(0.05)
        self.press()
        released = time.monotonic()
        self.park_pointer(settle=0.03)
        return released

    def park_pointer(self, settle=0.15):
        """Moves the pointer to the display's bottom right corner: outside the
        window, or where a display-filling window keeps it, in the corner
        of the game's picture, clear of everything a test reads; then gives
        the library `settle` seconds to take its pointer off the picture."""
        conn = xdisplay.connection()
        w, h = conn.size()
        conn.move_pointer(w - 1, h - 1)
        time.sleep(settle)

    # ---- the keyboard
    def focus(self):
        """Gives the game's window the keyboard."""
        if self.win is None:
            return
        try:
            self._xdo("windowfocus", "--sync", self.win)
        except EnvironmentFailure:
            raise
        except E2EFailure:
            # The display mode changed: the window is somewhere else now.
            self.win = self.game_window() or self.win

    def key(self, name, hold=HOLD_SECONDS, settle=SETTLE_SECONDS, focus=True):
        """A key by its X keysym name (xdotool adds Shift where needed)."""
        if focus:
            self.focus()
        passes = self.passes_seen()
        self._xdo("keydown", name)
        # Typed keys wait in the library's buffer and are never lost; a key
        # held past the X server's auto-repeat delay would be typed twice.
        self.hold_until_seen(passes, hold, longest=KEY_HOLD_LONGEST)
        self._xdo("keyup", name)
        time.sleep(settle)

    def quick_key(self, name):
        """Presses a key that the game reads from its key buffer, which
        keeps it however short the press: at once, without a process for
        it. Gives the time it was pressed."""
        self.focus()
        pressed = time.monotonic()
        xdisplay.connection().key(name)
        return pressed

    KEYSYMS = {" ": "space", "=": "equal", "%": "percent", "!": "exclam",
               "#": "numbersign", "[": "bracketleft", "]": "bracketright",
               ".": "period", "-": "minus", "_": "underscore"}

    def type_text(self, text):
        """Types text into the focused box. Typed keys wait in the library's
        key buffer, so they may follow each other quickly."""
        self.focus()
        for ch in text:
            self.key(self.KEYSYMS.get(ch, ch), hold=0.05, settle=0.05, focus=False)
        time.sleep(SETTLE_SECONDS)

    def retype_name(self, seat, old, new):
        """Clicks into a seat's name box, deletes `old` (the box has no
        select-all: End, then one BackSpace per character) and types `new`."""
        self.click(*centre(LOGIN_NAME_BOX[seat]))
        self.key("End")
        for _ in old:
            self.key("BackSpace", hold=0.05, settle=0.05, focus=False)
        self.type_text(new)
        self.park_pointer()
