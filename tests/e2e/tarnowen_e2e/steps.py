"""Steps that many tests take as one, each a few inputs and the looks
between them: `Steps`, the part of `GameRun` that walks from the main menu
to a new game, takes the game's own F10 screenshot, and presses a button
by the keyboard.

Owns no state. Uses `Input`, `Watching` and the run's folder.
"""

import os
import time

from .errors import E2EFailure, check, wait_for
from .images import read_bmp
from .layout import LOGIN_PLAY, MENU_START


class Steps:
    """Walks through the screens."""

    def new_game_from_menu(self):
        """From the main menu through Start Game and the set-up screen's
        Play > to a new game, with the seats as they are; the game screen's
        picture."""
        self.click(*MENU_START)
        self.wait_screen("login")
        self.click(*LOGIN_PLAY)
        return self.wait_screen("game")

    def f10(self, expect_name, timeout=20):
        """Presses F10, waits for `expect_name` to be written and for the
        "Picture saved" alert, and gives (BMP picture, screen with alert).
        The alert is left open."""
        path = self.path(expect_name)
        check(not os.path.exists(path), f"{expect_name} exists before F10")
        self.park_pointer()
        self.key("F10")

        def written():
            if not os.path.exists(path):
                return False
            size = os.path.getsize(path)
            time.sleep(0.2)
            return size > 0 and size == os.path.getsize(path)
        wait_for(written, timeout, f"{expect_name} to be written", seen=self.describe)
        shown = self.settle()
        return read_bmp(path), shown

    def press_by_keyboard(self, box, tries=6):
        """Tabs to the button in box (a button with the focus looks
        different) and presses it with Return; the pointer stays away."""
        self.park_pointer()
        plain = self.grab()
        for _ in range(tries):
            self.key("Tab")
            if self.grab().differing(plain, box=box):
                self.key("Return")
                return
        raise E2EFailure(f"the button at {box} never took the focus")
