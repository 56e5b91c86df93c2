"""Two copies of the game playing one network game, each on an X server of
its own, as two players on two machines would.

- `Peer`: one copy of the game (a `GameRun`) started with a command line of
  its own (`--host`, `--join ADDRESS`, `--name NAME`), on its own X server:
  the test's own for the first, a private `XServer` for another. Every
  method of the run is called with $DISPLAY set to the peer's server, so
  `peer.click(...)`, `peer.grab()` and `peer.wait_screen(...)` act on that
  copy's window; `start(args)` starts it again with another command line.
- `free_port()`: a TCP port that nothing listens on at the moment.
- `BOARD_BOX`, `boards_alike(a, b)`: the board's pixels, which two copies of
  one game show alike, whatever factor each window enlarges them by.
- `network_screen_shown(peer, img)`, `wait_network_screen(peer)`,
  `peer.wait_for_text(text, ...)`, `type_into(peer, box, text)`: the
  screens that the harness's screen names do not know: the network screen,
  its waits, the message boxes.
- `host_and_guest(opts, stack, ...)`: a host and a guest started by their
  command lines and shown the game screen; `play_move` and
  `play_until_won` play by clicks on the window of the seat to move,
  checking after each move that both boards are alike.

Python standard library only.
"""

import contextlib
import os
import shlex
import socket
import time

from .errors import E2EFailure, patience, wait_for
from .game_run import LOOK_SECONDS, GameRun
from .layout import BOARD_X, BOARD_Y, TILE, tile_centre
from .reading import find_text
from .xdisplay import XServer

BOARD_BOX = (BOARD_X, BOARD_Y, 16 * TILE, 16 * TILE)
MESSAGE_BOX = (8, 40, 304, 120)       # where the network game's message boxes stand
TOP_BOX = (0, 0, 320, 30)             # a screen's title

# The network screen (its dialog table), window-relative.
NET_NAME_BOX = (170, 40, 110, 16)
NET_HOST = (72, 74)                   # "Host" 40,64 64x20
NET_PORT_BOX = (170, 66, 48, 16)
NET_JOIN = (72, 102)                  # "Join" 40,92 64x20
NET_ADDRESS_BOX = (170, 94, 110, 16)
NET_BACK = (72, 180)                  # "< Back" 40,170 64x20
NET_PROBLEM_BOX = (0, 138, 320, 26)
WAIT_CANCEL = (160, 170)              # "Cancel" 128,160 64x20
MENU_NETWORK = (180, 90)              # "Network Game" 140,80 80x20


def free_port():
    """A port on which nothing listens now (the system's choice of a free
    one, given back at once)."""
    with socket.socket(socket.AF_INET6, socket.SOCK_STREAM) as s:
        s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
        s.bind(("::", 0))
        return s.getsockname()[1]


class Peer:
    """One copy of the game in a network game, on an X server of its own
    (`server`, an XServer this peer closes at the end; None: $DISPLAY as it
    is now). `args` is its command line; the other keywords go to GameRun."""

    def __init__(self, opts, args=(), own_server=False, **run_kw):
        self.server = XServer() if own_server else None
        self.display = self.server.name if self.server else os.environ["DISPLAY"]
        self.args = list(args)
        try:
            with self.on():
                self.run = GameRun(opts, **run_kw)
        except BaseException:
            if self.server:
                self.server.close()
            raise
        self.binary = self.run.program

    @contextlib.contextmanager
    def on(self):
        """$DISPLAY is this peer's X server for the time of the block."""
        old = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = self.display
        try:
            yield
        finally:
            if old is None:
                os.environ.pop("DISPLAY", None)
            else:
                os.environ["DISPLAY"] = old

    def __getattr__(self, name):
        attr = getattr(self.run, name)
        if not callable(attr):
            return attr

        def on_own_server(*a, **kw):
            with self.on():
                return attr(*a, **kw)
        return on_own_server

    def start(self, args=None, **kw):
        """Starts the copy with its command line (or `args` from now on):
        a launcher beside the run hands it to the program."""
        if args is not None:
            self.args = list(args)
        launcher = os.path.join(self.run.tmp, "launch")
        with open(launcher, "w") as f:
            f.write("#!/bin/sh\nexec " + " ".join(shlex.quote(a) for a in [self.binary, *self.args])
                    + "\n")
        os.chmod(launcher, 0o755)
        self.run.program = launcher
        with self.on():
            return self.run.start(**kw)

    def has_text(self, img, text, box=None, big=False):
        ref = self.run.reference()
        return bool(find_text(img, ref.big_font if big else ref.font, text, box))

    def wait_for_text(self, text, timeout=30, box=None, big=False, what=None):
        """Waits until the window shows `text` (in box); gives the picture."""
        def shown():
            if not self.run.alive():
                raise self.run.ended(f"while waiting for {text!r}")
            img = self.grab()
            return img if self.has_text(img, text, box, big) else None
        return wait_for(shown, timeout, what or f'"{text}" on the screen', LOOK_SECONDS,
                        seen=lambda: self.describe(None, text))

    def wait_game_screen(self, timeout=60):
        return self.wait_screen("game", timeout=timeout)

    def cleanup(self):
        try:
            self.run.cleanup()
        finally:
            if self.server:
                self.server.close()
                self.server = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.cleanup()
        return False


def boards_alike(a, b):
    """True when two pictures show the board alike, pixel for pixel (their
    bytes when both come from a window's dump, else their colours: a
    picture reduced from an enlarged window holds no dump)."""
    if a.raw is not None and b.raw is not None:
        return a.key(BOARD_BOX) == b.key(BOARD_BOX)
    x, y, w, h = BOARD_BOX
    return all(a.pixels[j][x:x + w] == b.pixels[j][x:x + w] for j in range(y, y + h))


def network_screen_shown(peer, img):
    """True when img is the network screen's form (its title and "Your name")."""
    return peer.has_text(img, "Network", TOP_BOX, big=True) and peer.has_text(img, "Your name")


def same_board(host, guest, timeout=20):
    """Waits until both copies show the same board, pixel for pixel, each
    picture drawn whole; gives (host picture, guest picture)."""
    end = time.monotonic() + patience(timeout)
    while True:
        a, _ = host.observe()
        b, _ = guest.observe()
        if boards_alike(a, b):
            return a, b
        if time.monotonic() > end:
            raise E2EFailure("the two boards still differ after "
                             f"{patience(timeout):g} s: host {host.describe(a, 'host-board')}, "
                             f"guest {guest.describe(b, 'guest-board')}")
        time.sleep(LOOK_SECONDS)


# ------------------------------------------------------------ a game of two

WIN_FLAGS = 26


def host_and_guest(opts, stack, host_name="Ann", guest_name="Bob", port=None, host_kw=None,
                   guest_kw=None, while_hosting=None):
    """Starts a host (`--host PORT`, on the test's X server) and a guest
    (`--join 127.0.0.1:PORT`, on a server of its own), both entered on
    `stack` (an ExitStack) for their cleanup; waits until both show the
    game screen. while_hosting(host) runs while the host waits, before the
    guest starts. Gives (host, guest, port)."""
    port = port or free_port()
    host = stack.enter_context(Peer(opts, ["--host", str(port), "--name", host_name],
                                    **(host_kw or {})))
    guest = stack.enter_context(Peer(opts, ["--join", f"127.0.0.1:{port}", "--name", guest_name],
                                     own_server=True, **(guest_kw or {})))
    host.start()
    host.wait_for_text(f"Waiting for a player on port {port}")
    if while_hosting:
        while_hosting(host)
    guest.start()
    host.wait_screen("game", timeout=60)
    guest.wait_screen("game", timeout=60)
    return host, guest, port


def covered_cells(board):
    return [(r, c) for r, row in enumerate(board) for c, ch in enumerate(row) if ch == "~"]


def flags_of(board):
    """(flags of the first seat, flags of the second) on a board read as text."""
    text = "".join(board)
    return text.count("b"), text.count("r")


def seat_to_move(peer, img):
    seat = peer.reference().to_move(img)
    if seat is None:
        raise E2EFailure(f"no seat is to move on {peer.describe(img, 'no-mover')}")
    return seat


def play_move(host, guest, rng, timeout=20):
    """Makes one move by a click on the window of the seat to move, a
    covered cell chosen by rng, and waits until both copies show the board
    it made, pixel for pixel. Gives (board as text, host picture, guest
    picture, the seat that moved)."""
    before, _ = host.observe()
    seat = seat_to_move(host, before)
    mover = host if seat == 0 else guest
    board = host.board(before)
    row, col = rng.choice(covered_cells(board))
    mover.click(*tile_centre(row, col))
    end = time.monotonic() + patience(timeout)
    while True:
        a, _ = host.observe()
        b, _ = guest.observe()
        if a.key(BOARD_BOX) != before.key(BOARD_BOX) and boards_alike(a, b):
            return host.board(a), a, b, seat
        if time.monotonic() > end:
            raise E2EFailure(f"the move of seat {seat} at ({row}, {col}) did not show alike on both "
                             f"within {patience(timeout):g} s: host {host.describe(a, 'host')}, "
                             f"guest {guest.describe(b, 'guest')}")
        time.sleep(LOOK_SECONDS)


def announced_winner(peer, img, names):
    """The seat whose "NAME wins!" the picture shows, or None."""
    for seat, name in enumerate(names):
        if peer.has_text(img, f"{name} wins!", MESSAGE_BOX):
            return seat
    return None


def play_until_won(host, guest, rng, names, on_move=None, most_moves=256):
    """Plays moves until the announcement shows: the last move's box
    covers part of the board on both, alike. on_move(board, host picture,
    guest picture, seat) after each other move. Gives the winning seat."""
    for _ in range(most_moves):
        board, a, b, seat = play_move(host, guest, rng)
        winner = announced_winner(host, a, names)
        if winner is not None:
            return winner
        if on_move:
            on_move(board, a, b, seat)
    raise E2EFailure(f"no seat won within {most_moves} moves")


# ------------------------------------------------------------ the network screen

_MORE_KEYSYMS = {":": "colon"}


def type_into(peer, box, text, erase=0):
    """Clicks into an edit box (x, y, w, h), goes to its end, takes `erase`
    characters back and types text (addresses too: their colons)."""
    x, y, w, h = box
    peer.click(x + w - 4, y + h // 2)
    peer.key("End", hold=0.05, settle=0.05)
    for _ in range(erase):
        peer.key("BackSpace", hold=0.05, settle=0.05, focus=False)
    for ch in text:
        name = _MORE_KEYSYMS.get(ch) or peer.KEYSYMS.get(ch, ch)
        peer.key(name, hold=0.05, settle=0.05, focus=False)
    time.sleep(0.15)


def wait_network_screen(peer, timeout=30):
    """Waits for the network screen's form; gives its picture."""
    def shown():
        if not peer.alive():
            raise peer.ended("while waiting for the network screen")
        img = peer.grab()
        return img if network_screen_shown(peer, img) else None
    peer.park_pointer()
    return wait_for(shown, timeout, "the network screen", LOOK_SECONDS,
                    seen=lambda: peer.describe(None, "network screen"))
