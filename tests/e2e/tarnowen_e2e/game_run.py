"""One run of the real game under X: `GameRun`.

A run lives in a directory of its own: a copy of the built program and of
data/, a configuration file beside the program (the library's default when
~/.allegrorc does not exist, and HOME is a fresh empty directory), and a
fake `xmessage` first in PATH, so a start-up message is recorded instead of
waiting for someone to dismiss it (under X the library's allegro_message
runs xmessage and waits for it).

An installed game (`GameRun.installed_game`) is run as it lies, from a
working directory and with a HOME the test gives (kept across runs), and
its configuration file is the per-user one under HOME; the harness writes
no defaults into it unless the test asks.

The configuration file is the test's own text (`config`) followed by a
"[startup]" section of harness defaults: DEFAULT_STARTUP with the run's own
`startup` keys over it (none at all with default_startup=False). The
library keeps the first value of a key, so a value in the test's text wins
over both. With no text and no defaults there is no file. The defaults make
the computer quick (cpu_pace 1, a hundredth of the normal waits); a test
that follows the game move by move asks for a slower pace, and one test
keeps the normal pace and checks it.

The game enlarges its 320 by 200 picture by a whole factor when "scale"
asks for it or, at 0 (automatic), when the X server is large enough; the
defaults store "scale" = 1, the picture at its own size. Whatever the
factor, a run speaks in the picture's own pixels: it finds the factor and
where the picture stands from the game's window, a click at (x, y) lands in
the middle of that enlarged pixel, and grab() reduces what the window shows
by the factor.

Input goes through xdotool with the button or key held for HOLD_SECONDS,
and longer until the game's dialog has made a few passes since it went
down: the dialog loop looks at the mouse and keyboard state between its
passes, and a press released before the next look is never seen. The screen is read
over this process's Xlib connection (XGetImage, no side effect) or with the
game's own F10 screenshot (a BMP file), and read with what the game draws
with (see `reading`). The library draws its own pointer into the window, so
before each look the pointer is moved out of the way.

Every wait sleeps between looks and has a timeout; when it runs out the
failure says which wait it was and what the screen showed (the name of the
screen, and a PNG of it kept in $TARNOWEN_E2E_ARTIFACTS). A run always ends
with the game killed.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from . import xdisplay
from .config import parse_config, parse_config_bytes, config_int, startup_lines
from .errors import E2EFailure, EnvironmentFailure, check, patience, wait_for
from .images import from_zpixmap, read_bmp, reduce_picture, write_png
from .layout import (ALERT_BOX, GAME_QUIT_BOX, LOGIN_LIST_BOX, LOGIN_NAME_BOX, LOGIN_PLAY,
                     MAX_FACTOR, MENU_START, PANEL_BOX, SCREEN_H, SCREEN_W, WINDOW_NAME,
                     fitting_factor)
from .reading import find_text, reference, screen_name

HOLD_SECONDS = 0.1        # how long a button or key stays down
SETTLE_SECONDS = 0.15     # after an input, before the next one
SEEN_WAIT_SECONDS = 3     # the longest a button waits for the game to look
KEY_HOLD_LONGEST = 0.4    # a key: below the X server's auto-repeat delay
LOOK_SECONDS = 0.05       # between two looks at a screen that is awaited
FOLLOW_SECONDS = 0.01     # between two grabs of a game followed move by move
FINISHED_SECONDS = 0.04   # a picture unchanged this long was drawn whole

# "startup" keys every run's configuration gets unless the test says
# otherwise; a test's own value for a key wins. A new setting that the
# tests should hold fixed is one more entry here. The picture at its own
# size keeps the tests' clicks and pictures cheap.
DEFAULT_STARTUP = {"cpu_pace": "1", "scale": "1"}

NORMAL_PACE = 100      # cpu_pace of the normal waits
WIN_MINES = 26            # flags that win a game
QUIET_SECONDS = 2.5       # longer than any wait of the computer at any pace


class GameEnd:
    def __init__(self, img, winner, seats_at_26, seconds, moves):
        self.img = img
        self.winner = winner
        self.seats_at_26 = seats_at_26
        self.seconds = seconds
        self.moves = moves


def most_flags(board):
    """The flags of the seat that has more of them on a board reading."""
    text = "".join(board)
    return max(text.count("b"), text.count("r"))


def flags_went_away(before, after):
    """True when a flag of `before` no longer reads as one in `after`:
    flags stay, so something covers the board."""
    return any(a in "br" and b != a for row_a, row_b in zip(before, after)
               for a, b in zip(row_a, row_b))


def artifacts_dir():
    return os.environ.get("TARNOWEN_E2E_ARTIFACTS") or os.path.join(
        tempfile.gettempdir(), "tarnowen-e2e-failures")


class GameRun:
    """One run of the game in its own temporary directory."""

    def __init__(self, opts, config=None, startup=None, data=True, fake_xmessage=True,
                 extra_files=None, program=None, workdir=None, home=None,
                 default_startup=None):
        self.opts = opts
        self.tmp = tempfile.mkdtemp(prefix="tarnowen-e2e-")
        # An installed game (`program`) runs where it is, from `workdir`,
        # and keeps its settings in HOME's per-user file; a test's copy runs
        # beside its data with the library's allegro.cfg.
        self.program = program
        self.dir = workdir or os.path.join(self.tmp, "game")
        self.home = home or os.path.join(self.tmp, "home")
        self.bin = os.path.join(self.tmp, "bin")
        self.xmessage_log = os.path.join(self.tmp, "xmessage.log")
        self.stdout_path = os.path.join(self.tmp, "stdout.txt")
        self.stderr_path = os.path.join(self.tmp, "stderr.txt")
        os.makedirs(self.home, exist_ok=True)
        os.makedirs(self.bin)
        os.makedirs(self.dir, exist_ok=True)
        if program is None:
            self.program = os.path.join(self.dir, "tarnowen")
            shutil.copy2(opts.binary, self.program)
            if data:
                shutil.copytree(opts.data, self.dir, dirs_exist_ok=True)
        self.installed = program is not None
        if default_startup is None:
            # The player's own file of an installed game holds only what
            # the game or the test writes.
            default_startup = not self.installed
        self.startup_defaults = {**(DEFAULT_STARTUP if default_startup else {}), **(startup or {})}
        self.write_config(config)
        for name, content in (extra_files or {}).items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(content)
        if fake_xmessage:
            script = os.path.join(self.bin, "xmessage")
            with open(script, "w") as f:
                f.write("#!/bin/sh\n"
                        f"for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '{self.xmessage_log}'\n"
                        f"echo '--' >> '{self.xmessage_log}'\n"
                        "exit 0\n")
            os.chmod(script, 0o755)
        self.proc = None
        self.win = None
        self.factor = 1          # of the picture in self.win
        self.origin = (0, 0)     # where the picture's top left stands in self.win
        self.started_at = None
        self.known_windows = set()
        self._last_raw = None
        self._last_img = None
        self._names = {}

    @classmethod
    def installed_game(cls, opts, program, workdir, home, **kw):
        """A run of an installed `program` from `workdir` with `home` as
        HOME; both folders are the caller's and stay after the run."""
        return cls(opts, program=program, workdir=workdir, home=home, **kw)

    # ---- paths and files
    @property
    def config_path(self):
        if self.installed:
            return os.path.join(self.home, ".config", "tarnowen", "tarnowen.cfg")
        return os.path.join(self.dir, "allegro.cfg")

    def write_config(self, config):
        """Writes the configuration file: `config` (text or bytes, written
        as it is) and then the run's startup defaults; no file when both are
        empty."""
        if config is None and not self.startup_defaults:
            return
        data = config.encode() if isinstance(config, str) else (config or b"")
        if self.startup_defaults:
            if data and not data.endswith(b"\n"):
                data += b"\n"
            data += b"\n" + startup_lines(self.startup_defaults).encode()
        os.makedirs(os.path.dirname(self.config_path), mode=0o700, exist_ok=True)
        with open(self.config_path, "wb") as f:
            f.write(data)

    def config(self):
        if not os.path.exists(self.config_path):
            return {"": {}}
        with open(self.config_path, "rb") as f:
            return parse_config(f.read())

    @property
    def pace(self):
        """The cpu_pace the configuration asks for, as the game brings it
        into range (the normal pace when absent or junk)."""
        if not os.path.exists(self.config_path):
            return NORMAL_PACE
        with open(self.config_path, "rb") as f:
            value = parse_config_bytes(f.read()).get(b"startup", {}).get(b"cpu_pace", b"")
        n = config_int(value) if value else None
        return NORMAL_PACE if n is None else max(1, min(NORMAL_PACE, n))

    def path(self, name):
        return os.path.join(self.dir, name)

    def xmessage_calls(self):
        """The argument lists the fake xmessage was called with."""
        if not os.path.exists(self.xmessage_log):
            return []
        with open(self.xmessage_log, encoding="utf-8", errors="replace") as f:
            text = f.read()
        return [call.strip("\n").split("\n") for call in text.split("--\n") if call.strip()]

    def output(self):
        parts = []
        for p in (self.stdout_path, self.stderr_path):
            if os.path.exists(p):
                with open(p, errors="replace") as f:
                    parts.append(f.read())
        return "\n".join(parts)

    # ---- process
    def start(self, wait_window=True, timeout=60):
        """Starts the game once its X server answers (else an environment
        failure saying why); waits for its window unless told not to."""
        xdisplay.require_x()
        env = dict(os.environ)
        env["HOME"] = self.home
        env["PATH"] = self.bin + os.pathsep + env.get("PATH", "")
        env.pop("ALLEGRO", None)     # the library's own search path override
        env.pop("XDG_CONFIG_HOME", None)     # the per-user settings go under HOME
        self.known_windows = set(xdisplay.connection().windows())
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
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if exc[0] is not None and self.proc is not None:
            sys.stderr.write(f"--- game output ---\n{self.output()}\n")
        self.cleanup()
        return False

    # ---- input
    def _xdo(self, *args):
        xdisplay.xdotool(*args)

    def at_window(self, x, y):
        """Window coordinates of the middle of the picture's pixel (x, y)."""
        ox, oy = self.origin
        return ox + x * self.factor + self.factor // 2, oy + y * self.factor + self.factor // 2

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

    def click(self, x, y, hold=HOLD_SECONDS, park=True):
        """A left click at window coordinates; then the pointer leaves the
        window, so the next picture shows no pointer."""
        self.move(x, y)
        time.sleep(0.05)
        self.press(hold=hold)
        time.sleep(SETTLE_SECONDS)
        if park:
            self.park_pointer()

    def park_pointer(self, settle=0.15):
        """Moves the pointer to the display's bottom right corner: outside the
        window, or where a display-filling window keeps it, in the corner
        of the game's picture, clear of everything a test reads; then gives
        the library `settle` seconds to take its pointer off the picture."""
        conn = xdisplay.connection()
        w, h = conn.size()
        conn.move_pointer(w - 1, h - 1)
        time.sleep(settle)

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

    def retype_name(self, seat, old, new):
        """Clicks into a seat's name box, deletes `old` (the box has no
        select-all: End, then one BackSpace per character) and types `new`."""
        from .layout import centre
        self.click(*centre(LOGIN_NAME_BOX[seat]))
        self.key("End")
        for _ in old:
            self.key("BackSpace", hold=0.05, settle=0.05, focus=False)
        self.type_text(new)
        self.park_pointer()

    # ---- screen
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

    def screenshot_files(self):
        return sorted(n for n in os.listdir(self.dir)
                      if n.startswith("screenshot") and n.endswith(".bmp"))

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

    # ---- what the screen shows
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

    def new_game_from_menu(self):
        """From the main menu through Start Game and the set-up screen's
        Play > to a new game, with the seats as they are; the game screen's
        picture."""
        self.click(*MENU_START)
        self.wait_screen("login")
        self.click(*LOGIN_PLAY)
        return self.wait_screen("game")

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
        """The entry (0 "Human", 1 "Cpu") marked in a seat's type list: the
        one row whose background differs from the list's empty part."""
        x, y, w, h = LOGIN_LIST_BOX[seat]
        sx = x + w - 8
        empty = img.at(sx, y + h - 6)
        marked = [e for e in (0, 1) if img.at(sx, y + 2 + 8 * e + 4) != empty]
        return marked[0] if len(marked) == 1 else None

    # ---- a game between two computers
    def shortest_move_gap(self):
        """The least time in seconds between two moves of the computer at
        this run's pace: 500 ms at the normal pace."""
        return 0.5 * self.pace / NORMAL_PACE

    def watch_game(self, names, timeout=600, stall=60):
        """Watches the game screen until the win announcement "<name> wins!"
        shows for one of `names`. Gives a record with the picture under the
        announcement, the winner's name, the seat whose panel shows 26 mines,
        the seconds it took and the moves seen (each change of the board's
        picture seen; at a quick pace many moves fall between two looks).
        The announcement is looked for once in each picture that stayed the
        same between two looks (the alert stops the game), and only when it
        can be there: a seat showed 25 flags or more, or flags went away (the
        alert's box covers them), or nothing changed for longer than any
        wait of the computer. The board alone cannot tell: the alert may
        stand over tiles that were all open already and leave its reading
        as it was."""
        ref = self.reference()
        self.park_pointer()
        start = time.monotonic()
        last_board, last_change, moves = None, start, 0
        last_img, searched, near_end = None, None, False
        timeout, stall = patience(timeout), patience(stall)
        while True:
            img = self.grab()
            now = time.monotonic()
            if img is not last_img:
                board = ref.board(img)
                if board != last_board:
                    if last_board is not None:
                        moves += 1
                        near_end = near_end or flags_went_away(last_board, board)
                    near_end = near_end or most_flags(board) >= WIN_MINES - 1
                    last_board, last_change = board, now
            elif img is not searched and (near_end or now - last_change > QUIET_SECONDS):
                searched = img
                for name in names:
                    if find_text(img, ref.font, f"{name} wins!", ALERT_BOX):
                        return GameEnd(img, name, ref.panel_lines(img, f"Mines: {26}"),
                                       time.monotonic() - start, moves)
            last_img = img
            if not self.alive():
                raise self.ended("during play")
            if now - last_change >= stall:
                raise E2EFailure(f"the board did not change for {stall:g} s "
                                 f"(the screen shows {self.describe(img, 'stalled')})")
            if now - start >= timeout:
                raise E2EFailure(f"no announcement within {timeout:g} s "
                                 f"(the screen shows {self.describe(img, 'no-announcement')})")
            time.sleep(LOOK_SECONDS)

    def observe(self):
        """A picture the game had finished drawing: the board is drawn before
        the score panel (which may see the new turn one dialog pass later),
        and a grab in between shows a move on the board with the turn not
        yet moved on the panel, so only a picture that stays the same for
        FINISHED_SECONDS counts. Gives the picture and the time the first
        grab of it began."""
        started = time.monotonic()
        last = self.grab()
        while True:
            time.sleep(FOLLOW_SECONDS)
            again_started = time.monotonic()
            again = self.grab()
            if again is not last:
                last, started = again, again_started
            elif time.monotonic() - started >= FINISHED_SECONDS:
                return again, started

    def quick_key(self, name):
        """Presses a key that the game reads from its key buffer, which
        keeps it however short the press: at once, without a process for
        it. Gives the time it was pressed."""
        self.focus()
        pressed = time.monotonic()
        xdisplay.connection().key(name)
        return pressed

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

    def play_again_and_see_first_mover(self):
        """Chooses "&Play Again" with its key under the announcement shown
        now; gives the seat that moved first in the new game (see
        first_mover)."""
        last_game = self.tallies_shown(self.grab())
        return self.first_mover(self.quick_key("p"), last_game=last_game)

    def click_and_see_first_mover(self, x, y):
        """Clicks a button that starts a game ("Play >"); gives the seat that
        moved first in it (see first_mover)."""
        return self.first_mover(self.click_to_start_game(x, y))

    def first_mover(self, pressed, timeout=90, last_game=None):
        """Reads from the board which seat moved first in a new game
        between computers. The computer waits at least shortest_move_gap()
        between moves, so when every look comes sooner than that after the
        one before (the first one after the input that started the game),
        each look shows at most one move more. Opening a tile passes the
        turn and flagging a mine keeps it, so the seats alternate until the
        first flag, whose colour names the seat of that move; counting the
        moves back gives the first mover. After Play Again, `last_game` is
        the tallies the finished game's panel showed: a picture whose panel
        still shows them is of that game (see wait_next_game)."""
        ref = self.reference()
        gap = self.shortest_move_gap()
        moves, last_board, last_look = 0, None, pressed
        end = time.monotonic() + patience(timeout)
        while time.monotonic() < end:
            img, started = self.observe()
            looked = time.monotonic()
            check(looked - last_look < gap,
                  f"two looks at the new game {looked - last_look:.2f} s apart, more than "
                  f"the {gap:.2f} s between moves (a machine too busy to follow the game?)")
            last_look = started
            if self.screen_name(img) != "game":
                continue
            if last_game is not None and ref.panel_tallies(img) in (None, last_game):
                continue            # the last game's picture, not yet replaced
            board = "".join(ref.board(img))
            flags = [ch for ch in board if ch in "br"]
            if board != last_board:
                if board != "~" * 256:
                    moves += 1
                last_board = board
            check(len(flags) <= 1, f"{len(flags)} flags appeared in one move")
            if flags:
                flagger = 0 if flags[0] == "b" else 1
                return flagger ^ ((moves - 1) % 2)
        raise E2EFailure(f"no mine flagged within {patience(timeout):g} s of a new game "
                         f"(the screen shows {self.describe()})")

    def tallies_shown(self, img):
        """The tallies the score panel in img shows (see
        Reference.panel_tallies); fails when it shows none."""
        tallies = self.reference().panel_tallies(img)
        check(tallies is not None,
              f"no tallies on the score panel of {self.describe(img, 'no-tallies')}")
        return tallies

    def wait_next_game(self, last, timeout=30):
        """After Play Again: waits for the next game's screen and gives its
        picture. `last` is a picture of the game that ended (its announcement
        up or not). The next game is told by what cannot be luck: the ended
        game's result is recorded before the next game is drawn, so the new
        panel shows other tallies. Its board tells nothing: the winner moves
        first, and at a quick pace its first moves may open more tiles than
        the last game showed, or win it already."""
        ref = self.reference()
        tallies = self.tallies_shown(last)
        return self.wait_screen(
            "game", timeout, also=lambda img: ref.panel_tallies(img) not in (None, tallies),
            what=f"the next game's panel, with other tallies than {tallies}")

    def play_again(self, announcement, timeout=30):
        """Answers the win announcement shown in the picture `announcement`
        with "&Play Again" by its key; gives the next game's picture (see
        wait_next_game)."""
        self.tallies_shown(announcement)
        self.key("p")
        return self.wait_next_game(announcement, timeout)

    def leave_game_on_turn_of(self, seat, timeout=60):
        """Watches a game between computers and presses Esc right after a
        move gave `seat` the turn: sooner after the picture before that move
        than the computer's shortest wait, so before the next move can
        come."""
        ref = self.reference()
        gap = self.shortest_move_gap()
        self.park_pointer()
        self.focus()
        conn = xdisplay.connection()
        prev_board, prev_start = None, None
        end = time.monotonic() + patience(timeout)
        while time.monotonic() < end:
            img, start = self.observe()
            board = ref.board(img)
            if prev_board is not None and board != prev_board and ref.to_move(img) == seat \
               and start - prev_start < 0.7 * gap:
                conn.key("Escape")
                if time.monotonic() - prev_start < gap:
                    return
                raise E2EFailure("Esc came too late to be sure of the turn")
            prev_board, prev_start = board, start
        raise E2EFailure(f"seat {seat} never got the turn within {patience(timeout):g} s "
                         f"(the screen shows {self.describe()})")
