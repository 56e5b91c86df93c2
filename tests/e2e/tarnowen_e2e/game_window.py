"""The game's window on the X display: `GameWindow`, the part of `GameRun`
that finds it and knows where the picture stands in it.

The game enlarges its 320 by 200 picture by a whole factor when "scale"
asks for it or, at 0 (automatic), when the X server is large enough; the
harness's defaults store "scale" = 1, the picture at its own size. Whatever
the factor, a run speaks in the picture's own pixels: it finds the factor
and where the picture stands from the game's window, and `at_window` gives
the middle of an enlarged pixel, where a click lands.

Owns: win, factor, origin, known_windows (the windows there were before the
game started, none of them the game's).
"""

from . import xdisplay
from .errors import check
from .layout import MAX_FACTOR, SCREEN_H, SCREEN_W, WINDOW_NAME, fitting_factor


class GameWindow:
    """Which window is the game's, its factor and the picture's place."""

    def __init__(self):
        self.win = None
        self.factor = 1          # of the picture in self.win
        self.origin = (0, 0)     # where the picture's top left stands in self.win
        self.known_windows = set()

    def note_windows_before_start(self):
        """Remembers the windows there are now: none of them is the game's."""
        self.known_windows = set(xdisplay.connection().windows())

    def game_window(self):
        """The shown window that appeared since the start and that the
        library draws in: a child of the game's named window, or in the
        non-windowed mode of the window that covers the display. It is 320
        by 200 times a factor, or as large as the display when the game
        shows the picture enlarged there, centred. Sets the factor and the
        origin of the picture in it."""
        def picture_size(width, height):
            n = width // SCREEN_W
            return 1 <= n <= MAX_FACTOR and (width, height) == (SCREEN_W * n, SCREEN_H * n)
        conn = xdisplay.connection()
        size = conn.size()
        shown = {w: (width, height, depth) for w, (width, height, depth, viewable)
                 in conn.windows().items()
                 if w not in self.known_windows and viewable
                 and (picture_size(width, height) or (width, height) == size)}
        if not shown:
            return None
        deepest = max(d for _, _, d in shown.values())
        leaves = [w for w, (_, _, d) in shown.items() if d == deepest]
        if len(leaves) != 1:
            return None
        width, height, _ = shown[leaves[0]]
        if picture_size(width, height):
            self.factor, self.origin = width // SCREEN_W, (0, 0)
        else:
            n = fitting_factor(width, height)
            self.factor = n
            self.origin = ((width - SCREEN_W * n) // 2, (height - SCREEN_H * n) // 2)
        return leaves[0]

    def named_windows(self):
        """The game's own top-level windows, the ones titled WINDOW_NAME."""
        return [w for w in xdisplay.windows_named(WINDOW_NAME) if w not in self.known_windows]

    def request_close(self):
        """Presses the window's close button, as far as the game can tell."""
        named = self.named_windows()
        check(named, f"no window titled {WINDOW_NAME}")
        for win in named:
            xdisplay.connection().close_request(win)

    def fills_display(self):
        """True while a window of the game covers the whole display (the
        non-windowed mode)."""
        conn = xdisplay.connection()
        size = conn.size()
        return any(w not in self.known_windows and (width, height) == size and viewable
                   for w, (width, height, _, viewable) in conn.windows().items())

    def at_window(self, x, y):
        """Window coordinates of the middle of the picture's pixel (x, y)."""
        ox, oy = self.origin
        return ox + x * self.factor + self.factor // 2, oy + y * self.factor + self.factor // 2
