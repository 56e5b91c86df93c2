"""The game's process from its start to its end: `GameLife`, the part of
`GameRun` that starts the program, waits for its first screen and for its
end, and kills it. A run always ends with the game killed and its folder
removed.

Owns: proc, started_at. Uses the run's folder (`RunFolder`), its window
(`GameWindow`) and, for the first screen and the failure messages, what
`Watching` reads.
"""

import os
import signal
import subprocess
import sys
import time

from . import xdisplay
from .errors import E2EFailure, EnvironmentFailure, patience, wait_for


class GameLife:
    """Starting the game, its first screen, its end."""

    def __init__(self):
        self.proc = None
        self.started_at = None

    def start(self, wait_window=True, timeout=60):
        """Starts the game once its X server answers (else an environment
        failure saying why); waits for its window unless told not to."""
        xdisplay.require_x()
        env = dict(os.environ)
        env["HOME"] = self.home
        env["PATH"] = self.bin + os.pathsep + env.get("PATH", "")
        env.pop("ALLEGRO", None)     # the library's own search path override
        env.pop("XDG_CONFIG_HOME", None)     # the per-user settings go under HOME
        self.note_windows_before_start()
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen(
                [self.program], cwd=self.dir, env=env,
                stdin=subprocess.DEVNULL, stdout=out, stderr=err, start_new_session=True)
        self.started_at = time.monotonic()
        if wait_window:
            self.wait_window(timeout)
        return self

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def check_reached_x(self):
        """After the game ended: when it could not start the library (which
        under X means it could not reach the X server), an environment
        failure with what the X server says now."""
        if "Error initializing allegro" not in self.output():
            return
        trouble = xdisplay.x_trouble()
        raise EnvironmentFailure(
            f"the game could not start the library (status {self.proc.returncode}: "
            f"{self.output().strip()!r}); the X server {os.environ.get('DISPLAY')} "
            + (f"now: {trouble}" if trouble else "answers now, so it was out of reach "
               "for a moment"))

    def ended(self, when):
        """The failure for a game that ended unexpectedly."""
        self.check_reached_x()
        return E2EFailure(f"the game ended (status {self.proc.returncode}) {when}:\n{self.output()}")

    def wait_window(self, timeout=60):
        def found():
            if not self.alive():
                raise self.ended("before its window appeared")
            return self.game_window()
        self.win = wait_for(found, timeout, "the game's window", 0.1)
        # The first screen is up once the clearing object has painted it.
        wait_for(self._painted, timeout, "the first screen to be drawn", 0.1,
                 seen=self.describe)
        time.sleep(0.3)
        return self.win

    def _painted(self):
        try:
            img = self.grab()
        except E2EFailure:
            return False
        return len(img.colours((0, 20, 320, 160))) > 1

    def wait_exit(self, timeout=30):
        try:
            status = self.proc.wait(patience(timeout))
        except subprocess.TimeoutExpired:
            raise E2EFailure(f"the game did not end within {patience(timeout):g} s "
                             f"(the screen shows {self.describe()})")
        if status != 0:
            self.check_reached_x()
        return status

    def kill(self):
        if self.alive():
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                pass

    def cleanup(self):
        self.kill()
        self.remove_folder()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if exc[0] is not None and self.proc is not None:
            sys.stderr.write(f"--- game output ---\n{self.output()}\n")
        self.cleanup()
        return False
