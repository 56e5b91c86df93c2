"""Drives the real Tarnowen program under X for the end-to-end tests.

One `GameRun` is one run of the game in a directory of its own: a copy of the
built program and of data/, a configuration file beside the program (the
library's default when ~/.allegrorc does not exist, and HOME is a fresh empty
directory), and a fake `xmessage` first in PATH, so a start-up message is
recorded instead of waiting for someone to dismiss it.

Input goes through xdotool with the button or key held for a moment: the
dialog loop looks at the mouse and keyboard state between its passes, and a
press released at once can fall between two looks. The screen is read with
xwd (no side effect) or with the game's own F10 screenshot (a BMP file).
It is read with what the game draws with (`Reference`): the two fonts of
fonts.dat, rendered here glyph by glyph, find a text exactly where it stands,
and the board's sprites tell covered, open and flagged tiles apart. The
library draws its own pointer into the window, so before each look the
pointer is moved out of the way.

Python standard library only. Every wait has a timeout; a run always ends
with the game killed.
"""

import argparse
import ctypes
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

WINDOW_NAME = "tarnowen"
SCREEN_W, SCREEN_H = 320, 200
HOLD_SECONDS = 0.1        # how long a button or key stays down
SETTLE_SECONDS = 0.15     # after an input, before the next one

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
BOARD_X, BOARD_Y, TILE = 110, 4, 12
PANEL_BOX = (20, 4, 60, 120)
ALERT_BOX = (10, 40, 300, 120)   # alert boxes stand in the middle of the screen


def centre(box):
    x, y, w, h = box
    return (x + w // 2, y + h // 2)


def list_entry(seat, entry):
    """Middle of entry 0 ("Human") or 1 ("Cpu") of a seat's type list: rows
    are 8 pixels high from 2 pixels below the list's top."""
    x, y, w, h = LOGIN_LIST_BOX[seat]
    return (x + w // 2, y + 2 + 8 * entry + 4)


def tile_centre(row, col):
    return (BOARD_X + TILE * col + TILE // 2, BOARD_Y + TILE * row + TILE // 2)


class E2EFailure(AssertionError):
    pass


class GameEnd:
    def __init__(self, img, winner, seats_at_26, seconds, moves):
        self.img = img
        self.winner = winner
        self.seats_at_26 = seats_at_26
        self.seconds = seconds
        self.moves = moves


def check(condition, message):
    if not condition:
        raise E2EFailure(message)


# ------------------------------------------------------------------ pictures

class Image:
    """A picture as rows of (r, g, b) tuples; `index` keeps palette indices
    when the source was an 8-bit BMP."""

    def __init__(self, width, height, pixels, index=None):
        self.width = width
        self.height = height
        self.pixels = pixels          # list of rows, each a list of tuples
        self.index = index

    def at(self, x, y):
        return self.pixels[y][x]

    def crop(self, box):
        x, y, w, h = box
        rows = [row[x:x + w] for row in self.pixels[y:y + h]]
        idx = None
        if self.index is not None:
            idx = [row[x:x + w] for row in self.index[y:y + h]]
        return Image(w, h, rows, idx)

    def differing(self, other, box=None, ignore=()):
        """Number of pixels that differ from `other` inside box (whole picture
        when None), leaving out the boxes in `ignore` (x, y, w, h)."""
        bx, by, bw, bh = box if box else (0, 0, self.width, self.height)
        check((self.width, self.height) == (other.width, other.height),
              "pictures of different sizes")

        def ignored(x, y):
            return any(ix <= x < ix + iw and iy <= y < iy + ih for ix, iy, iw, ih in ignore)
        return sum(1 for y in range(by, by + bh) for x in range(bx, bx + bw)
                   if self.pixels[y][x] != other.pixels[y][x] and not ignored(x, y))

    def colours(self, box=None):
        a = self.crop(box) if box else self
        seen = {}
        for row in a.pixels:
            for p in row:
                seen[p] = seen.get(p, 0) + 1
        return seen


def read_bmp(path):
    """An uncompressed BMP of 8 or 24 bits per pixel."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:2] == b"BM", f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    header_size = struct.unpack_from("<I", data, 14)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bpp = struct.unpack_from("<H", data, 28)[0]
    compression = struct.unpack_from("<I", data, 30)[0]
    check(compression == 0, f"{path}: compressed BMP")
    bottom_up = height > 0
    height = abs(height)
    palette = []
    if bpp == 8:
        colours = struct.unpack_from("<I", data, 46)[0] or 256
        base = 14 + header_size
        for i in range(colours):
            b, g, r, _ = data[base + 4 * i: base + 4 * i + 4]
            palette.append((r, g, b))
    stride = ((width * bpp + 31) // 32) * 4
    rows, idx_rows = [], []
    for y in range(height):
        src_row = (height - 1 - y) if bottom_up else y
        start = offset + src_row * stride
        if bpp == 8:
            idx = list(data[start:start + width])
            idx_rows.append(idx)
            rows.append([palette[i] if i < len(palette) else (0, 0, 0) for i in idx])
        elif bpp == 24:
            rows.append([(data[start + 3 * x + 2], data[start + 3 * x + 1], data[start + 3 * x])
                         for x in range(width)])
        else:
            raise E2EFailure(f"{path}: {bpp} bits per pixel not handled")
    img = Image(width, height, rows, idx_rows if bpp == 8 else None)
    img.bpp = bpp
    return img


def bmp_info(path):
    """(width, height, bits per pixel) from a BMP header."""
    with open(path, "rb") as f:
        head = f.read(30)
    check(head[:2] == b"BM", f"{path}: not a BMP file")
    width, height = struct.unpack_from("<ii", head, 18)
    return width, abs(height), struct.unpack_from("<H", head, 28)[0]


def _mask_shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift, mask


def read_xwd(data):
    """A ZPixmap XWD dump of a TrueColor window (what xwd writes for the
    game's window on a 24-bit display)."""
    fields = struct.unpack_from(">25I", data, 0)
    (header_size, _version, pixmap_format, _depth, width, height, _xoff,
     byte_order, _unit, _bit_order, _pad, bpp, stride, _visual,
     red_mask, green_mask, blue_mask, _bits_rgb, _cmap, ncolors) = fields[:20]
    check(pixmap_format == 2, "xwd: not a ZPixmap dump")
    check(bpp in (24, 32), f"xwd: {bpp} bits per pixel not handled")
    base = header_size + 12 * ncolors
    if (bpp, byte_order, red_mask, green_mask, blue_mask) == (32, 0, 0xFF0000, 0xFF00, 0xFF):
        # The usual dump: bytes blue, green, red, unused.
        rows = []
        for y in range(height):
            line = data[base + y * stride: base + y * stride + 4 * width]
            rows.append(list(zip(line[2::4], line[1::4], line[0::4])))
        return Image(width, height, rows)
    order = "<" if byte_order == 0 else ">"
    masks = [_mask_shift(m) for m in (red_mask, green_mask, blue_mask)]
    step = bpp // 8
    rows = []
    for y in range(height):
        start = base + y * stride
        row = []
        for x in range(width):
            o = start + x * step
            if step == 4:
                v = struct.unpack_from(order + "I", data, o)[0]
            else:
                b = data[o:o + 3]
                v = int.from_bytes(b, "little" if byte_order == 0 else "big")
            row.append(tuple(((v >> s) & m) * 255 // m if m else 0 for s, m in masks))
        rows.append(row)
    return Image(width, height, rows)


def write_png(path, image, scale=1):
    """A plain 8-bit RGB PNG, each pixel repeated `scale` times both ways."""
    raw = bytearray()
    for row in image.pixels:
        line = bytearray()
        for p in row:
            line += bytes(p) * scale
        for _ in range(scale):
            raw.append(0)           # filter: none
            raw += line

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", image.width * scale,
                                      image.height * scale, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# --------------------------------------------------------------------- fonts

class Font:
    """A monochrome font of a library datafile: {code point: (w, h, rows)},
    each row a list of 0/1."""

    def __init__(self, glyphs):
        self.glyphs = glyphs

    def height(self):
        return max(h for _, h, _ in self.glyphs.values())

    def render(self, text):
        """The text's ink as a list of rows of 0/1, as textout lays it out:
        glyph after glyph, each as wide as its bitmap."""
        h = self.height()
        rows = [[] for _ in range(h)]
        for ch in text:
            w, gh, bits = self.glyphs[ord(ch)]
            for y in range(h):
                rows[y].extend(bits[y] if y < gh else [0] * w)
        return rows


def read_fonts(path):
    """Every FONT object of an uncompressed datafile, in order."""
    with open(path, "rb") as f:
        data = f.read()
    magic, kind = struct.unpack_from(">I4s", data, 0)
    check(magic == 0x736C682E and kind == b"ALL.",
          f"{path}: not an uncompressed datafile")
    count = struct.unpack_from(">I", data, 8)[0]
    pos = 12
    fonts = []
    for _ in range(count):
        while data[pos:pos + 4] == b"prop":
            size = struct.unpack_from(">I", data, pos + 8)[0]
            pos += 12 + size
        obj_type = data[pos:pos + 4]
        size = struct.unpack_from(">I", data, pos + 4)[0]
        body = data[pos + 12:pos + 12 + size]
        pos += 12 + size
        if obj_type == b"FONT":
            fonts.append(_parse_font(body))
    return fonts


def _parse_font(body):
    version, ranges = struct.unpack_from(">hH", body, 0)
    check(version == 0, "font: only the range-based format is read")
    pos = 4
    glyphs = {}
    for _ in range(ranges):
        mono = body[pos]
        first, last = struct.unpack_from(">II", body, pos + 1)
        pos += 9
        check(mono == 1, "font: only monochrome ranges are read")
        for code in range(first, last + 1):
            w, h = struct.unpack_from(">HH", body, pos)
            pos += 4
            per_row = (w + 7) // 8
            rows = []
            for _ in range(h):
                bits = int.from_bytes(body[pos:pos + per_row], "big")
                pos += per_row
                rows.append([(bits >> (per_row * 8 - 1 - x)) & 1 for x in range(w)])
            glyphs[code] = (w, h, rows)
    return Font(glyphs)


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
    bx, by, bw, bh = box if box else (0, 0, image.width, image.height)
    found = []
    px = image.pixels
    for y in range(max(by, fy), min(by + bh, image.height - ph + fy + 1)):
        for x in range(max(bx, fx), min(bx + bw, image.width - pw + fx + 1)):
            c = px[y][x]
            ox, oy = x - fx, y - fy
            if ox < 0 or oy < 0 or ox + pw > image.width or oy + ph > image.height:
                continue
            if all(px[oy + j][ox + i] == c for i, j in ink) and \
               all(px[oy + j][ox + i] != c for i, j in blank):
                found.append((ox, oy, c))
    return found


# ----------------------------------------------------------------------- X

def run_tool(args, timeout=10, check_rc=True):
    for _ in range(20):
        r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=timeout)
        # An X server resets when its last client leaves and refuses
        # connections for that moment (see hold_display).
        if b"open display" not in r.stderr.lower():
            break
        time.sleep(0.2)
    if check_rc and r.returncode != 0:
        raise E2EFailure(f"{' '.join(args)} failed: {r.stderr.decode(errors='replace')}")
    return r.stdout.decode(errors="replace")


def windows_named(name):
    out = run_tool(["xdotool", "search", "--name", f"^{name}$"], check_rc=False)
    return [int(w) for w in out.split()]


_TREE_LINE = re.compile(r"^\s*(0x[0-9a-fA-F]+) .*?\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$")


def all_windows():
    """{window id: (width, height, depth in the window tree)} of every
    window on the display."""
    out = run_tool(["xwininfo", "-root", "-tree"])
    found = {}
    for line in out.splitlines():
        m = _TREE_LINE.match(line)
        if m:
            depth = len(line) - len(line.lstrip(" "))
            found[int(m.group(1), 16)] = (int(m.group(2)), int(m.group(3)), depth)
    return found


def is_viewable(win):
    r = subprocess.run(["xwininfo", "-id", str(win)], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, timeout=10)
    return b"Map State: IsViewable" in r.stdout


_display_size = []


def display_size():
    if not _display_size:
        w, h = run_tool(["xdotool", "getdisplaygeometry"]).split()
        _display_size.append((int(w), int(h)))
    return _display_size[0]


def window_geometry(win):
    """(x, y, w, h) of a window as xdotool reports it."""
    out = run_tool(["xdotool", "getwindowgeometry", "--shell", str(win)])
    vals = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])


def wait_for(condition, timeout, what, interval=0.1):
    """Polls condition() until it gives something true; fails after timeout
    seconds naming `what`."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise E2EFailure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


# ---------------------------------------------------------------- settings

def parse_config(text):
    """The library's configuration format: {section: {key: value}}; keys
    before any section header go to ""."""
    sections = {"": {}}
    current = sections[""]
    for line in text.splitlines():
        s = line.strip()
        if not s or s.startswith("#"):
            continue
        if s.startswith("[") and s.endswith("]"):
            current = sections.setdefault(s[1:-1], {})
            continue
        if "=" in s:
            key, value = s.split("=", 1)
            current[key.strip()] = value.strip()
    return sections


STARTUP_KEYS = ("windowed", "sound", "p1name", "p2name", "p1type", "p2type")


# -------------------------------------------------------------------- a run

class GameRun:
    """One run of the game in its own temporary directory."""

    def __init__(self, opts, config=None, data=True, fake_xmessage=True, extra_files=None):
        self.opts = opts
        self.tmp = tempfile.mkdtemp(prefix="tarnowen-e2e-")
        self.dir = os.path.join(self.tmp, "game")
        self.home = os.path.join(self.tmp, "home")
        self.bin = os.path.join(self.tmp, "bin")
        self.xmessage_log = os.path.join(self.tmp, "xmessage.log")
        self.stdout_path = os.path.join(self.tmp, "stdout.txt")
        self.stderr_path = os.path.join(self.tmp, "stderr.txt")
        os.makedirs(self.home)
        os.makedirs(self.bin)
        os.makedirs(self.dir)
        shutil.copy2(opts.binary, os.path.join(self.dir, "tarnowen"))
        if data:
            shutil.copytree(opts.data, self.dir, dirs_exist_ok=True)
        if config is not None:
            with open(self.config_path, "w") as f:
                f.write(config)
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
        self.started_at = None

    # ---- paths and files
    @property
    def config_path(self):
        return os.path.join(self.dir, "allegro.cfg")

    def config(self):
        if not os.path.exists(self.config_path):
            return {"": {}}
        with open(self.config_path, encoding="utf-8", errors="replace") as f:
            return parse_config(f.read())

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
    def start(self, wait_window=True, timeout=20):
        env = dict(os.environ)
        env["HOME"] = self.home
        env["PATH"] = self.bin + os.pathsep + env.get("PATH", "")
        env.pop("ALLEGRO", None)     # the library's own search path override
        self.known_windows = set(all_windows())
        self.proc = subprocess.Popen(
            [os.path.join(self.dir, "tarnowen")], cwd=self.dir, env=env,
            stdin=subprocess.DEVNULL,
            stdout=open(self.stdout_path, "wb"), stderr=open(self.stderr_path, "wb"),
            start_new_session=True)
        self.started_at = time.monotonic()
        if wait_window:
            self.wait_window(timeout)
        return self

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_window(self, timeout=20):
        def found():
            if not self.alive():
                raise E2EFailure(f"the game ended (status {self.proc.returncode}) before "
                                 f"its window appeared:\n{self.output()}")
            return self.game_window()
        self.win = wait_for(found, timeout, "the game's window")
        # The first screen is up once the clearing object has painted it.
        wait_for(lambda: self._painted(), timeout, "the first screen to be drawn", 0.2)
        time.sleep(0.3)
        return self.win

    def game_window(self):
        """The shown 320 by 200 window that appeared since the start and
        that the library draws in: a child of the game's named window, or in
        the non-windowed mode of the window that covers the display."""
        new = {w: depth for w, (width, height, depth) in all_windows().items()
               if w not in self.known_windows and (width, height) == (SCREEN_W, SCREEN_H)}
        shown = {w: d for w, d in new.items() if is_viewable(w)}
        if not shown:
            return None
        deepest = max(shown.values())
        leaves = [w for w, d in shown.items() if d == deepest]
        return leaves[0] if len(leaves) == 1 else None

    def fills_display(self):
        """True while a window of the game covers the whole display (the
        non-windowed mode)."""
        size = display_size()
        return any(w not in self.known_windows and (width, height) == size and is_viewable(w)
                   for w, (width, height, _) in all_windows().items())

    def _painted(self):
        try:
            img = self.grab()
        except E2EFailure:
            return False
        return len(img.colours((0, 20, 320, 160))) > 1

    def wait_exit(self, timeout=20):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise E2EFailure(f"the game did not end within {timeout} s")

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
        run_tool(["xdotool", *[str(a) for a in args]])

    def move(self, x, y):
        self._xdo("mousemove", "--window", self.win, x, y)

    def click(self, x, y, hold=HOLD_SECONDS, park=True):
        """A left click at window coordinates; then the pointer leaves the
        window, so the next picture shows no pointer."""
        self.move(x, y)
        time.sleep(0.05)
        self._xdo("mousedown", 1)
        time.sleep(hold)
        self._xdo("mouseup", 1)
        time.sleep(SETTLE_SECONDS)
        if park:
            self.park_pointer()

    def park_pointer(self):
        """Moves the pointer to the display's bottom right corner: outside the
        window, or where a display-filling window keeps it, in the corner
        of the game's picture, clear of everything a test reads."""
        w, h = display_size()
        self._xdo("mousemove", w - 1, h - 1)
        time.sleep(0.15)

    def focus(self):
        """Gives the game's window the keyboard."""
        if self.win is None:
            return
        try:
            self._xdo("windowfocus", "--sync", self.win)
        except E2EFailure:
            # The display mode changed: the window is somewhere else now.
            self.win = self.game_window() or self.win

    def key(self, name, hold=HOLD_SECONDS, settle=SETTLE_SECONDS, focus=True):
        """A key by its X keysym name (xdotool adds Shift where needed)."""
        if focus:
            self.focus()
        self._xdo("keydown", name)
        time.sleep(hold)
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
        self.click(*centre(LOGIN_NAME_BOX[seat]))
        self.key("End")
        for _ in old:
            self.key("BackSpace", hold=0.05, settle=0.05, focus=False)
        self.type_text(new)
        self.park_pointer()

    # ---- screen
    def grab(self):
        """The window's picture now, read with xwd."""
        check(self.win is not None, "no window to read")
        r = subprocess.run(["xwd", "-id", str(self.win), "-silent"],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
        if r.returncode != 0 or len(r.stdout) < 100:
            raise E2EFailure(f"xwd failed: {r.stderr.decode(errors='replace')}")
        return read_xwd(r.stdout)

    def settle(self, timeout=5, quiet=0.4, box=None):
        """Waits until the picture stays the same for `quiet` seconds."""
        last = self.grab().crop(box) if box else self.grab()
        since = time.monotonic()
        end = since + timeout
        while time.monotonic() < end:
            time.sleep(0.1)
            now = self.grab().crop(box) if box else self.grab()
            if now.pixels != last.pixels:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return now
        raise E2EFailure(f"the screen kept changing for {timeout} s")

    def screenshot_files(self):
        return sorted(n for n in os.listdir(self.dir)
                      if n.startswith("screenshot") and n.endswith(".bmp"))

    def f10(self, expect_name, timeout=10):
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
        wait_for(written, timeout, f"{expect_name} to be written")
        shown = self.settle()
        return read_bmp(path), shown

    # ---- what the screen shows
    def reference(self):
        if not hasattr(self, "_ref"):
            self._ref = Reference(self.opts.data)
        return self._ref

    def screen_name(self, img=None):
        """"menu", "login", "instructions", "game" or None (an alert over the
        screen, a screen half drawn)."""
        img = img or self.grab()
        ref = self.reference()
        top = (0, 0, SCREEN_W, 24)
        for title, name in (("Tarnowen", "menu"), ("Login", "login"),
                            ("Instructions", "instructions")):
            if find_text(img, ref.big_font, title, top):
                return name
        if find_text(img, ref.font, "Quit", (25, 170, 80, 20)) and \
           find_text(img, ref.font, "Mines: ", PANEL_BOX):
            return "game"
        return None

    def wait_screen(self, name, timeout=10, also=None, what=None):
        """Waits for the named screen (and for also(picture) to hold, when
        given) and gives its picture. While the display mode changes the
        window may be away for a moment: it is looked up again."""
        self.park_pointer()
        seen = []

        def shown():
            if not self.alive():
                raise E2EFailure(f"the game ended (status {self.proc.returncode})")
            try:
                img = self.grab()
            except E2EFailure:
                self.win = self.game_window() or self.win
                return None
            now = self.screen_name(img)
            seen.append(now)
            if now != name or (also and not also(img)):
                return None
            return img
        what = what or f"the {name} screen"
        try:
            return wait_for(shown, timeout, what, 0.1)
        except E2EFailure as e:
            if "timed out" not in str(e):
                raise
            raise E2EFailure(f"{what} did not appear within {timeout} s "
                             f"(last seen: {seen[-1] if seen else None})")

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
    def watch_game(self, names, timeout=420, stall=40):
        """Watches the game screen until the win announcement "<name> wins!"
        shows for one of `names`. Gives a record with the picture under the
        announcement, the winner's name, the seat whose panel shows 26 mines,
        the seconds it took and the moves seen (each change of the board's
        picture; the computer moves at most every half second, more slowly
        than this looks)."""
        ref = self.reference()
        self.park_pointer()
        start = time.monotonic()
        last_board, last_change, moves = None, start, 0
        while True:
            img = self.grab()
            for name in names:
                if find_text(img, ref.font, f"{name} wins!", ALERT_BOX):
                    return GameEnd(img, name, ref.panel_lines(img, f"Mines: {26}"),
                                   time.monotonic() - start, moves)
            board = ref.board(img)
            now = time.monotonic()
            if board != last_board:
                if last_board is not None:
                    moves += 1
                last_board, last_change = board, now
            check(self.alive(), f"the game ended (status {self.proc.returncode}) during play")
            check(now - last_change < stall, f"the board did not change for {stall} s")
            check(now - start < timeout, f"no announcement within {timeout} s")
            time.sleep(0.05)

    def observe(self):
        """A picture the game had finished drawing: the board is drawn before
        the score panel, and a grab in between shows a move on the board
        with the turn not yet moved on the panel, so only two grabs in a
        row that agree count. Gives the picture and the time the first of
        the two began."""
        started = time.monotonic()
        last = self.grab()
        while True:
            again_started = time.monotonic()
            again = self.grab()
            if again.pixels == last.pixels:
                return again, started
            last, started = again, again_started

    def play_again_and_see_first_mover(self):
        """Chooses "&Play Again" with its key; gives the seat that moved
        first in the new game (see first_mover)."""
        self.focus()
        pressed = time.monotonic()
        self._xdo("keydown", "p")
        time.sleep(HOLD_SECONDS)
        self._xdo("keyup", "p")
        return self.first_mover(pressed)

    def click_and_see_first_mover(self, x, y):
        """Clicks a button that starts a game ("Play >"); gives the seat that
        moved first in it (see first_mover)."""
        self.move(x, y)
        time.sleep(0.05)
        pressed = time.monotonic()
        self._xdo("mousedown", 1)
        time.sleep(HOLD_SECONDS)
        self._xdo("mouseup", 1)
        self.park_pointer()
        return self.first_mover(pressed)

    def first_mover(self, pressed, gap=0.5, timeout=90):
        """Reads from the board alone which seat moved first in a new game
        between computers. The computer moves at most every 500 ms, so when
        every look comes less than `gap` seconds after the one before (the
        first one after the input that started the game), each look shows
        at most one move more. Opening a tile passes the turn and flagging a
        mine keeps it, so the seats alternate until the first flag, whose
        colour names the seat of that move; counting the moves back gives
        the first mover."""
        ref = self.reference()
        moves, last_board, last_look = 0, None, pressed
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            img, started = self.observe()
            looked = time.monotonic()
            check(looked - last_look < gap,
                  f"two looks at the new game {looked - last_look:.2f} s apart "
                  f"(a machine too busy to follow the game?)")
            last_look = started
            if self.screen_name(img) != "game":
                continue
            board = "".join(ref.board(img))
            flags = [ch for ch in board if ch in "br"]
            if len(flags) > 1 and last_board is None:
                continue            # the last game's board, not yet replaced
            if board != last_board:
                if board != "~" * 256:
                    moves += 1
                last_board = board
            check(len(flags) <= 1, f"{len(flags)} flags appeared in one move")
            if flags:
                flagger = 0 if flags[0] == "b" else 1
                return flagger ^ ((moves - 1) % 2)
        raise E2EFailure(f"no mine flagged within {timeout} s of a new game")

    def leave_game_on_turn_of(self, seat, timeout=60):
        """Watches a game between computers and presses Esc right after a
        move gave `seat` the turn: less than 500 ms after the picture before
        that move, so before the next move can come."""
        ref = self.reference()
        self.park_pointer()
        prev_board, prev_start = None, None
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            img, start = self.observe()
            board = ref.board(img)
            if prev_board is not None and board != prev_board and ref.to_move(img) == seat \
               and start - prev_start < 0.35:
                self.focus()
                self._xdo("keydown", "Escape")
                pressed = time.monotonic()
                time.sleep(HOLD_SECONDS)
                self._xdo("keyup", "Escape")
                if pressed - prev_start < 0.5:
                    return
                raise E2EFailure("Esc came too late to be sure of the turn")
            prev_board, prev_start = board, start
        raise E2EFailure(f"seat {seat} never got the turn within {timeout} s")


class Reference:
    """What the game draws with, read from the data folder: its two fonts and
    the sprites of the board, so a picture of the screen can be read."""

    def __init__(self, data):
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
                if self.sprite_at(img, "water", x, y):
                    line += "~"
                elif self.sprite_at(img, "blue_flag", x, y):
                    line += "b"
                elif self.sprite_at(img, "red_flag", x, y):
                    line += "r"
                else:
                    line += "."
            rows.append(line)
        return rows

    def box_height(self):
        return self.sprites["bluebox"].height

    def panel_seat(self, y):
        """Which seat's half of the score panel a text line at y is in."""
        return 0 if y < PANEL_BOX[1] + self.box_height() + 5 else 1

    def panel_lines(self, img, text):
        """The seats whose half of the score panel shows `text`."""
        return sorted({self.panel_seat(y) for _, y, _ in
                       find_text(img, self.font, text, PANEL_BOX)})

    def to_move(self, img):
        """The seat whose box says "is playing", or None."""
        seats = self.panel_lines(img, "is playing")
        return seats[0] if len(seats) == 1 else None



# ------------------------------------------------------------------ running

def options():
    p = argparse.ArgumentParser()
    p.add_argument("--binary", required=True, help="the built tarnowen program")
    p.add_argument("--data", required=True, help="the data/ folder the game loads")
    p.add_argument("--tools", help="the build's tools/ folder")
    return p.parse_args()


def text_font(opts):
    return read_fonts(os.path.join(opts.data, "fonts.dat"))[0]


class KnownFault:
    """Marks a case that shows a fault of the game not yet mended: its
    failure is expected and reported, and its passing fails the run so the
    mark is taken away once the game is right."""

    def __init__(self, why):
        self.why = why


def hold_display():
    """Keeps a connection to the X server open for the whole test: a server
    started without -noreset resets each time its last client leaves, and
    a program connecting in that moment (the game, xdotool) cannot open the
    display. Gives the connection (None when libX11 cannot be loaded)."""
    try:
        x11 = ctypes.CDLL("libX11.so.6")
    except OSError:
        return None
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    return x11.XOpenDisplay(None)


def main(cases):
    """Runs the cases, (name, function) or (name, function, KnownFault), in
    order; prints each one's time; exit status 1 when any failed."""
    opts = options()
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: the end-to-end tests need an X display")
        return 1
    held = hold_display()      # noqa: F841 (kept open until the process ends)
    failed = 0
    total = time.monotonic()
    for name, fn, *mark in cases:
        known = mark[0] if mark else None
        t = time.monotonic()
        try:
            fn(opts)
            took = time.monotonic() - t
            if known:
                failed += 1
                print(f"FAIL {name} ({took:.1f} s): passed although marked as the known "
                      f"fault \"{known.why}\"; take the mark away", flush=True)
            else:
                print(f"PASS {name} ({took:.1f} s)", flush=True)
        except Exception as e:
            took = time.monotonic() - t
            if known and isinstance(e, E2EFailure):
                print(f"PASS {name} ({took:.1f} s): known fault, {known.why}: {e}", flush=True)
                continue
            failed += 1
            print(f"FAIL {name} ({took:.1f} s)", flush=True)
            traceback.print_exc()
            sys.stdout.flush()
    passed = len(cases) - failed
    print(f"{passed} passed, {failed} failed ({time.monotonic() - total:.1f} s)")
    return 1 if failed else 0
