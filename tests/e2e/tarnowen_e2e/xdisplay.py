"""The X side of the tests: X servers of their own, one Xlib connection per
process for looking at windows, and the X tools run for input.

- `XServer`: a private Xvfb on the first free display number from 100 up
  (1024 by 768 unless asked otherwise), started with -noreset and held open
  by a connection, so it never resets under a test: a server that resets
  when its last client leaves refuses a program that connects at that
  moment, and a game that cannot reach X fails to start with the bare
  "Error initializing allegro: " (the library's automatic choice of system
  falls through to the console driver, which gives no reason).
- `x_trouble(name)`: None when the X server `name` answers a new client,
  else why not. `require_x()` raises `EnvironmentFailure` with that reason;
  the harness asks before every start of the game.
- `connection()`: this process's `XConnection` to $DISPLAY (opened on first
  use, again after a fork): window pictures (XGetImage), the window tree,
  key presses (XTest) without a process for each.
- `run_tool`: an X tool (xdotool, xwininfo) with a timeout; a tool that
  cannot open the display is an environment failure, never retried.

Python standard library and ctypes only; needs libX11 and libXtst.
"""

import ctypes
import os
import select
import socket
import subprocess
import tempfile
import threading
import time

from .errors import E2EFailure, EnvironmentFailure, check, patience
from .images import from_zpixmap

DEFAULT_SIZE = (1024, 768)
FIRST_DISPLAY = 100          # numbers below are left to people starting X by hand


# ------------------------------------------------------------- Xlib, directly

class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong),
                ("class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_libs = {}


def _xlib():
    """libX11 and libXtst with the prototypes used here, loaded once."""
    if _libs:
        return _libs["x11"], _libs["xtst"]
    try:
        x = ctypes.CDLL("libX11.so.6")
        t = ctypes.CDLL("libXtst.so.6")
    except OSError as e:
        raise EnvironmentFailure(f"cannot load the X libraries: {e}")
    vp, ul, ci, cu = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint
    x.XOpenDisplay.restype = vp
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [vp]
    x.XStringToKeysym.restype = ul
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XKeysymToKeycode.argtypes = [vp, ul]
    x.XGetImage.restype = ctypes.POINTER(_XImage)
    x.XGetImage.argtypes = [vp, ul, ci, ci, cu, cu, ul, ci]
    x.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
    x.XSync.argtypes = [vp, ci]
    x.XFlush.argtypes = [vp]
    x.XSetInputFocus.argtypes = [vp, ul, ci, ul]
    x.XDefaultRootWindow.restype = ul
    x.XDefaultRootWindow.argtypes = [vp]
    x.XDisplayWidth.argtypes = [vp, ci]
    x.XDisplayHeight.argtypes = [vp, ci]
    x.XSetErrorHandler.restype = vp
    x.XSetErrorHandler.argtypes = [_X_ERROR_HANDLER]
    x.XQueryTree.argtypes = [vp, ul, ctypes.POINTER(ul), ctypes.POINTER(ul),
                             ctypes.POINTER(ctypes.POINTER(ul)), ctypes.POINTER(cu)]
    x.XFree.argtypes = [vp]
    x.XGetWindowAttributes.argtypes = [vp, ul, ctypes.POINTER(_XWindowAttributes)]
    x.XInternAtom.restype = ul
    x.XInternAtom.argtypes = [vp, ctypes.c_char_p, ci]
    x.XSendEvent.argtypes = [vp, ul, ci, ctypes.c_long, vp]
    x.XGetGeometry.argtypes = [vp, ul, ctypes.POINTER(ul)] + [ctypes.POINTER(ci)] * 2 \
        + [ctypes.POINTER(cu)] * 4
    t.XTestFakeKeyEvent.argtypes = [vp, cu, ci, ul]
    t.XTestFakeMotionEvent.argtypes = [vp, ci, ci, ci, ul]
    _libs.update(x11=x, xtst=t)
    return x, t


class XConnection:
    """One Xlib connection. An X error (a window that went away between two
    requests) makes the request give None instead of ending the process, as
    Xlib's default handler would."""

    ZPIXMAP = 2
    ALL_PLANES = 0xFFFFFFFFFFFFFFFF
    IS_VIEWABLE = 2

    def __init__(self, name=None):
        self.x11, self.xtst = _xlib()
        self.name = name or os.environ.get("DISPLAY", "")
        self.errors = 0

        def on_error(display, event):
            self.errors += 1
            return 0
        self._handler = _X_ERROR_HANDLER(on_error)     # kept alive with the object
        self.x11.XSetErrorHandler(self._handler)
        self.display = self.x11.XOpenDisplay(self.name.encode())
        if not self.display:
            raise EnvironmentFailure(f"cannot open the X display {self.name}: "
                                     f"{x_trouble(self.name) or 'XOpenDisplay failed'}")

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None

    def _failed_since(self, before):
        self.x11.XSync(self.display, 0)
        return self.errors != before

    # ---- windows
    def root(self):
        return self.x11.XDefaultRootWindow(self.display)

    def size(self):
        """(width, height) of the display."""
        return (self.x11.XDisplayWidth(self.display, 0),
                self.x11.XDisplayHeight(self.display, 0))

    def attributes(self, win):
        """The window's XWindowAttributes, or None when it is gone."""
        attrs = _XWindowAttributes()
        before = self.errors
        ok = self.x11.XGetWindowAttributes(self.display, win, ctypes.byref(attrs))
        if not ok or self._failed_since(before):
            return None
        return attrs

    def viewable(self, win):
        attrs = self.attributes(win)
        return attrs is not None and attrs.map_state == self.IS_VIEWABLE

    def children(self, win):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        kids, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        before = self.errors
        ok = self.x11.XQueryTree(self.display, win, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(kids), ctypes.byref(n))
        if not ok or self._failed_since(before):
            return []
        found = [kids[i] for i in range(n.value)]
        if kids:
            self.x11.XFree(kids)
        return found

    def windows(self):
        """{window id: (width, height, depth in the tree, viewable)} of every
        window on the display but the root."""
        found = {}
        todo = [(w, 1) for w in self.children(self.root())]
        while todo:
            win, depth = todo.pop()
            attrs = self.attributes(win)
            if attrs is None:
                continue            # gone meanwhile
            found[win] = (attrs.width, attrs.height, depth, attrs.map_state == self.IS_VIEWABLE)
            todo.extend((w, depth + 1) for w in self.children(win))
        return found

    def close_request(self, win):
        """What a window manager sends when the window's close button is
        pressed: a WM_PROTOCOLS client message naming WM_DELETE_WINDOW."""
        event = _XEvent()
        event.xclient.type = 33                      # ClientMessage
        event.xclient.window = win
        event.xclient.message_type = self.x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = self.x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        before = self.errors
        sent = self.x11.XSendEvent(self.display, win, 0, 0, ctypes.byref(event))
        self.x11.XSync(self.display, 0)
        check(sent and not self._failed_since(before), f"no close request reached window {win}")

    def drawable_size(self, drawable):
        """(width, height) of a window or pixmap, or None after an X error."""
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        before = self.errors
        ok = self.x11.XGetGeometry(self.display, drawable, ctypes.byref(root), ctypes.byref(x),
                                   ctypes.byref(y), ctypes.byref(w), ctypes.byref(h),
                                   ctypes.byref(border), ctypes.byref(depth))
        self.x11.XSync(self.display, 0)
        if not ok or self._failed_since(before):
            return None
        return w.value, h.value

    # ---- pictures
    def raw(self, win, width, height, x=0, y=0):
        """(bytes, stride) of a window's pixels as a 32-bit ZPixmap, or None
        after an X error (the window gone, or off the display)."""
        before = self.errors
        img = self.x11.XGetImage(self.display, win, x, y, width, height,
                                 self.ALL_PLANES, self.ZPIXMAP)
        if not img or self._failed_since(before):
            return None
        im = img.contents
        try:
            check(im.bits_per_pixel == 32 and im.byte_order == 0,
                  f"window pictures of {im.bits_per_pixel} bits, byte order {im.byte_order}")
            return ctypes.string_at(im.data, im.bytes_per_line * height), im.bytes_per_line
        finally:
            self.x11.XDestroyImage(img)

    def picture(self, win, width, height):
        """The window's picture as an Image, or None (see raw)."""
        got = self.raw(win, width, height)
        return None if got is None else from_zpixmap(got[0], width, height, got[1])

    # ---- keys
    def focus(self, win):
        self.x11.XSetInputFocus(self.display, win, 2, 0)   # RevertToParent, CurrentTime
        self.x11.XSync(self.display, 0)

    def move_pointer(self, x, y):
        """Moves the pointer to (x, y) of the display, at once and without a
        process for it."""
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XSync(self.display, 0)

    def key(self, name):
        """Presses and releases a key: the library keeps pressed keys in a
        buffer, so a key that is read from it needs no holding."""
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        check(code, f"no key code for {name}")
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)


_connections = {}     # (pid, display name) -> XConnection


def connection():
    """This process's connection to $DISPLAY, opened on first use (and again
    in a child after a fork). One is kept per X server, so a test that
    drives two games on two servers switches DISPLAY between them without
    opening a connection at each switch."""
    key = (os.getpid(), os.environ.get("DISPLAY", ""))
    conn = _connections.get(key)
    if conn is None:
        for k in [k for k in _connections if k[0] != key[0]]:
            del _connections[k]       # a parent's, after a fork: never used here
        conn = _connections[key] = XConnection(key[1])
    return conn


def drop_connection(name=None):
    """Closes this process's connection to the X server `name` ($DISPLAY
    when None), before that server goes away."""
    key = (os.getpid(), name if name is not None else os.environ.get("DISPLAY", ""))
    conn = _connections.pop(key, None)
    if conn is not None:
        conn.close()


# ------------------------------------------------------------ is X there?

def _socket_path(name):
    number = name.split(":", 1)[-1].split(".")[0]
    return f"/tmp/.X11-unix/X{number}"


def _servers_log(name):
    server = _servers.get(name)
    return server.log_tail() if server else ""


def x_trouble(name=None, timeout=10):
    """None when a new client can open the X display `name` ($DISPLAY when
    None) within timeout seconds; else what is wrong, in words."""
    name = name or os.environ.get("DISPLAY", "")
    if not name:
        return "DISPLAY is not set"
    server = _servers.get(name)
    if server is not None and server.proc.poll() is not None:
        return f"its Xvfb ended with status {server.proc.returncode}: {server.log_tail()}"
    if name.startswith(":"):
        path = _socket_path(name)
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.settimeout(timeout)
        try:
            s.connect(path)
        except OSError as e:
            return f"cannot connect to {path}: {e.strerror or e}"
        finally:
            s.close()
    x11, _ = _xlib()
    result = []

    def attempt():
        d = x11.XOpenDisplay(name.encode())
        result.append(bool(d))
        if d:
            x11.XCloseDisplay(d)
    t = threading.Thread(target=attempt, daemon=True)
    t.start()
    t.join(patience(timeout))
    if t.is_alive():
        return f"the X server {name} did not answer a new client within {patience(timeout):g} s"
    if not result[0]:
        return (f"the X server {name} refused a new client (too many clients, or "
                f"not authorized) {_servers_log(name)}").rstrip()
    return None


def require_x(what="the game"):
    """Raises EnvironmentFailure when $DISPLAY does not answer."""
    trouble = x_trouble()
    if trouble:
        raise EnvironmentFailure(f"cannot start {what}: {trouble}")


# --------------------------------------------------------------- X servers

_servers = {}        # display name -> XServer of this process


# Without GLX the server loads no OpenGL renderer. The renderer's start-up
# moves the server onto every processor of the machine in turn to learn the
# cache layout, ignoring the processors it was pinned to; on a loaded
# machine one such move was seen to hang in the kernel for minutes, with the
# server not yet answering. Nothing here draws with OpenGL.
XVFB_NO_GLX = ("-extension", "GLX")


class XServer:
    """An Xvfb of its own on the first free display number from 100 up, of
    `size` (width, height) at 24 bits. As a context manager it also makes
    itself $DISPLAY for the time it runs."""

    def __init__(self, size=DEFAULT_SIZE, first=FIRST_DISPLAY, tries=200):
        self.size = tuple(size)
        self.proc = None
        self.log = tempfile.NamedTemporaryFile(prefix="tarnowen-xvfb-", suffix=".log")
        self.name = None
        self._old_display = None
        for number in range(first, first + tries):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            if self._try(number):
                break
        else:
            raise EnvironmentFailure(f"no free X display number from {first} to {first + tries - 1}")
        _servers[self.name] = self
        self.held = XConnection(self.name)     # never the last client: no reset

    def _try(self, number):
        """Starts Xvfb on :number; True once it is ready, False when the
        number was taken meanwhile (another server won the lock)."""
        read_end, write_end = os.pipe()
        w, h = self.size
        self.log.seek(0)
        self.log.truncate()
        self.proc = subprocess.Popen(
            ["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0", f"{w}x{h}x24",
             "-nolisten", "tcp", "-noreset", *XVFB_NO_GLX],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=self.log,
            start_new_session=True)
        os.close(write_end)
        said, closed = b"", False
        end = time.monotonic() + patience(60)
        with os.fdopen(read_end, "rb", buffering=0) as r:
            while not said.endswith(b"\n") and time.monotonic() < end:
                ready, _, _ = select.select([r], [], [], 1)
                if ready:
                    chunk = r.read(16)
                    if not chunk:
                        closed = True
                        break
                    said += chunk
        if said.strip() == str(number).encode():
            self.name = f":{number}"
            return True
        try:
            # The pipe closes as Xvfb ends: give it the moment to finish.
            self.proc.wait(patience(10) if closed else 0)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise EnvironmentFailure(f"Xvfb :{number} was not ready within {patience(60):g} s: "
                                     f"{self.log_tail()}")
        if "already running" in self.log_tail() or "already active" in self.log_tail():
            return False
        raise EnvironmentFailure(f"Xvfb :{number} did not start (status "
                                 f"{self.proc.returncode}): {self.log_tail()}")

    def log_tail(self, lines=5):
        try:
            with open(self.log.name, errors="replace") as f:
                text = f.read().strip().splitlines()
        except OSError:
            return ""
        return " | ".join(text[-lines:])

    def close(self):
        if self.name:
            drop_connection(self.name)
        if self.held:
            self.held.close()
            self.held = None
        _servers.pop(self.name, None)
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()

    def __enter__(self):
        self._old_display = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = self.name
        return self

    def __exit__(self, *exc):
        self.close()
        if self._old_display is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self._old_display
        return False


def on_display(display, fn, size=DEFAULT_SIZE):
    """Runs fn() on the X display named, or on a private XServer when none
    is; gives fn's result. The entry of the soak and benchmark scripts."""
    if display:
        os.environ["DISPLAY"] = display
        require_x("the run")
        return fn()
    with XServer(size):
        return fn()


# ------------------------------------------------------------------ tools

def run_tool(args, timeout=20, check_rc=True):
    """Runs an X tool; gives its output. A tool that cannot open the display
    is an environment failure (with the reason the server gives); one that
    does not end within timeout seconds fails naming itself."""
    try:
        r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=patience(timeout))
    except subprocess.TimeoutExpired:
        raise E2EFailure(f"{' '.join(map(str, args))} did not end within {patience(timeout):g} s")
    err = r.stderr.decode(errors="replace")
    if "open display" in err.lower():
        raise EnvironmentFailure(f"{args[0]} could not open the display: "
                                 f"{x_trouble() or err.strip()}")
    if check_rc and r.returncode != 0:
        raise E2EFailure(f"{' '.join(map(str, args))} failed: {err}")
    return r.stdout.decode(errors="replace")


def xdotool(*args):
    return run_tool(["xdotool", *[str(a) for a in args]])


def windows_named(name):
    out = run_tool(["xdotool", "search", "--name", f"^{name}$"], check_rc=False)
    return [int(w) for w in out.split()]


def window_geometry(win):
    """(x, y, w, h) of a window as xdotool reports it."""
    out = xdotool("getwindowgeometry", "--shell", win)
    vals = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])
