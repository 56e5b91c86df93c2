"""A scripted peer speaking the network game's protocol (docs/protocol.md),
for tests that play against a real copy of the game, or that check what a
copy lets through.

- `read_message` / `format_message`: one line to a dict and back, with the
  protocol's checks (the same rules the game reads with).
- `LineSocket`: a TCP connection carrying lines, every wait bounded and
  sleeping between looks.
- `ScriptedGuest`: joins a host, keeps the view it is shown, checks every
  move against the rules (nothing but newly uncovered cells, the mover's
  colour, a flood that adds up), presses on its turn, and at the end checks
  the revealed board against the commitment and everything shown;
  `check_nothing_revealed` says whether any line before the reveal carried
  a covered cell, the layout or the salt.
- `ScriptedHost`: listens, lays a board of its own by the game's pass
  scheme, and plays honestly or tells the lies a test asks for.
- `junk_client`: connects, sends bytes, optionally stays silent a while.
- Run as a program (`python3 -m tarnowen_e2e.net_peer guest --port N` or
  `host --port N`), it plays one whole game and exits 0 when every check
  held, 1 with the reason on standard error otherwise.

Python standard library only; the hash is BLAKE2b-256 (hashlib.blake2b),
the same as the crypto library's generic hash.
"""

import argparse
import hashlib
import random
import secrets
import socket
import sys
import time

from .errors import E2EFailure, check, patience

VERSION = 1
DEFAULT_PORT = 2626
MAX_LINE = 1024
SIZE = 16
CELLS = SIZE * SIZE
MINES = 51
WIN = 26
COVERED = "#"
FLAGS = "br"          # seat 0, seat 1
LABEL = b"tarnowen board commitment 1\n"
HEARTBEAT = 2.0


class ProtocolError(E2EFailure):
    """The other side broke the protocol."""


def _number(word, lo, hi):
    if not word.isdigit() or (len(word) > 1 and word[0] == "0") or len(word) > 9:
        raise ProtocolError(f"bad number {word!r}")
    value = int(word)
    if not lo <= value <= hi:
        raise ProtocolError(f"number {value} out of {lo}..{hi}")
    return value


def _hex(word, size):
    if len(word) != 2 * size or any(c not in "0123456789abcdef" for c in word):
        raise ProtocolError(f"bad hex field {word!r}")
    return bytes.fromhex(word)


def read_message(line):
    """One line (str, without its newline) as a dict with "kind" and the
    message's fields; raises ProtocolError for a line the game refuses."""
    if len(line.encode("utf-8", "surrogateescape")) > MAX_LINE:
        raise ProtocolError("line too long")
    kind = line.split(" ", 1)[0]
    if kind == "HELLO":
        words = line.split(" ", 5)
        if len(words) < 3 or words[1] != "tarnowen":
            raise ProtocolError("not Tarnowen's hello")
        version = _number(words[2], 1, 999999)
        if version != VERSION:
            return {"kind": kind, "version": version}
        if len(words) < 6 or words[3] not in ("host", "guest") or not words[5]:
            raise ProtocolError("bad hello")
        token = b"" if words[4] == "-" else _hex(words[4], 32)
        return {"kind": kind, "version": version, "role": words[3], "token": token, "name": words[5]}
    words = line.split(" ")
    if "" in words or any(not 0x20 <= ord(c) <= 0x7E for c in line):
        raise ProtocolError(f"malformed line {line!r}")
    n = len(words)
    if kind == "WELCOME" and n == 2:
        return {"kind": kind, "token": _hex(words[1], 32)}
    if kind == "GAME" and n == 4:
        return {"kind": kind, "game": _number(words[1], 1, 1000000), "first": _number(words[2], 0, 1),
                "commitment": _hex(words[3], 32)}
    if kind == "STATE" and n == 3:
        view = words[2]
        if len(view) != CELLS or any(c not in "#012345678br" for c in view):
            raise ProtocolError("bad state")
        return {"kind": kind, "turn": _number(words[1], 0, 1), "view": view}
    if kind == "MOVE" and n == 3:
        return {"kind": kind, "row": _number(words[1], 0, 15), "column": _number(words[2], 0, 15)}
    if kind == "MOVED" and n == 4:
        row, column = _number(words[1], 0, 15), _number(words[2], 0, 15)
        text = words[3]
        if not text or len(text) % 3 or len(text) > 3 * CELLS:
            raise ProtocolError("bad cells")
        cells = []
        for i in range(0, len(text), 3):
            r, c, shown = text[i], text[i + 1], text[i + 2]
            if r not in "0123456789abcdef" or c not in "0123456789abcdef" or shown not in "012345678br":
                raise ProtocolError("bad cell")
            cells.append((int(r, 16), int(c, 16), shown))
        if len({(r, c) for r, c, _ in cells}) != len(cells) or not any(
                (r, c) == (row, column) for r, c, _ in cells):
            raise ProtocolError("bad cells")
        return {"kind": kind, "row": row, "column": column, "cells": cells}
    if kind == "REVEAL" and n == 3:
        layout = words[2]
        if len(layout) != CELLS or any(c not in "*012345678" for c in layout):
            raise ProtocolError("bad reveal")
        return {"kind": kind, "salt": _hex(words[1], 32), "layout": layout}
    if kind in ("AGAIN", "PING") and n == 1:
        return {"kind": kind}
    if kind == "BYE" and n == 2 and len(words[1]) <= 16:
        return {"kind": kind, "reason": words[1]}
    raise ProtocolError(f"not a Tarnowen message: {line[:60]!r}")


def format_message(kind, **f):
    """The line for a message given as read_message gives it."""
    if kind == "HELLO":
        token = f.get("token") or b""
        return f"HELLO tarnowen {f.get('version', VERSION)} {f['role']} {token.hex() if token else '-'} {f['name']}"
    if kind == "WELCOME":
        return f"WELCOME {f['token'].hex()}"
    if kind == "GAME":
        return f"GAME {f['game']} {f['first']} {f['commitment'].hex()}"
    if kind == "STATE":
        return f"STATE {f['turn']} {f['view']}"
    if kind == "MOVE":
        return f"MOVE {f['row']} {f['column']}"
    if kind == "MOVED":
        cells = "".join(f"{r:x}{c:x}{s}" for r, c, s in f["cells"])
        return f"MOVED {f['row']} {f['column']} {cells}"
    if kind == "REVEAL":
        return f"REVEAL {f['salt'].hex()} {f['layout']}"
    if kind == "BYE":
        return f"BYE {f['reason']}"
    return kind


def commitment(salt, layout):
    return hashlib.blake2b(LABEL + salt + layout.encode("ascii"), digest_size=32).digest()


def neighbours(row, column):
    for dr in (-1, 0, 1):
        for dc in (-1, 0, 1):
            r, c = row + dr, column + dc
            if (dr or dc) and 0 <= r < SIZE and 0 <= c < SIZE:
                yield r, c


def numbered(mines):
    """The layout text of a set of mine cells (row, column)."""
    out = []
    for r in range(SIZE):
        for c in range(SIZE):
            out.append("*" if (r, c) in mines else str(sum((n in mines) for n in neighbours(r, c))))
    return "".join(out)


def check_layout(layout):
    """The reason a layout is no real board, or None."""
    mines = {(i // SIZE, i % SIZE) for i, ch in enumerate(layout) if ch == "*"}
    if len(mines) != MINES:
        return f"{len(mines)} mines"
    if numbered(mines) != layout:
        return "numbers that do not count the mines"
    return None


class LineSocket:
    """A TCP connection carrying lines. Every wait is bounded and sleeps
    between looks."""

    def __init__(self, sock):
        self.sock = sock
        self.sock.setblocking(False)
        self.buffer = b""
        self.closed = False
        self.last_sent = time.monotonic()

    @classmethod
    def connect(cls, host, port, timeout=10):
        sock = socket.create_connection((host, port), timeout=patience(timeout))
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        return cls(sock)

    def send_line(self, line):
        self.send_bytes(line.encode("utf-8") + b"\n")

    def send_bytes(self, data):
        self.sock.setblocking(True)
        try:
            self.sock.sendall(data)
        finally:
            self.sock.setblocking(False)
        self.last_sent = time.monotonic()

    def _fill(self):
        try:
            data = self.sock.recv(65536)
        except (BlockingIOError, InterruptedError):
            return False
        except OSError:
            self.closed = True
            return False
        if not data:
            self.closed = True
            return False
        self.buffer += data
        return True

    def next_line(self, timeout=10, heartbeat=True):
        """The next line, or None once the other side has closed; fails
        after `timeout` seconds (stretched by the patience factor). Sends a
        PING now and then while it waits, as a copy of the game does."""
        end = time.monotonic() + patience(timeout)
        while True:
            if b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                return line.rstrip(b"\r").decode("utf-8", "surrogateescape")
            if self.closed:
                return None
            if self._fill():
                continue
            if self.closed:
                continue
            if heartbeat and time.monotonic() - self.last_sent > HEARTBEAT:
                try:
                    self.send_line("PING")
                except OSError:
                    self.closed = True
            if time.monotonic() > end:
                raise E2EFailure(f"no line from the other copy within {timeout} s")
            time.sleep(0.005)

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class ScriptedGuest:
    """A guest of a real host. `received` keeps every line the host sent,
    in order; `view` is the board as shown (256 view characters)."""

    def __init__(self, host="127.0.0.1", port=DEFAULT_PORT, name="Script", token=b"", version=VERSION):
        self.link = LineSocket.connect(host, port)
        self.name = name
        self.received = []
        self.view = COVERED * CELLS
        self.turn = 0
        self.flags = [0, 0]
        self.host_name = None
        self.token = None
        self.commitment = None
        self.game = 0
        self.reveal = None
        self.bye = None
        self.link.send_line(format_message("HELLO", role="guest", name=name, token=token, version=version))

    def read(self, timeout=10):
        """The host's next message other than PING, as a dict (None when
        the link closed)."""
        while True:
            line = self.link.next_line(timeout)
            if line is None:
                return None
            self.received.append(line)
            msg = read_message(line)
            if msg["kind"] != "PING":
                return msg

    def expect(self, kind, timeout=10):
        msg = self.read(timeout)
        if msg is None:
            raise ProtocolError(f"the host closed the link while {kind} was awaited")
        if msg["kind"] == "BYE":
            self.bye = msg["reason"]
        if msg["kind"] != kind:
            raise ProtocolError(f"{kind} awaited, {msg['kind']} came")
        return msg

    def join(self):
        """The host's hello, welcome, game and state; gives the host's name."""
        hello = self.expect("HELLO")
        check(hello.get("role") == "host", "the other copy is not hosting")
        self.host_name = hello["name"]
        self.token = self.expect("WELCOME")["token"]
        self.take_game(self.expect("GAME"))
        self.take_state(self.expect("STATE"))
        return self.host_name

    def take_game(self, game):
        self.game = game["game"]
        self.first = game["first"]
        self.commitment = game["commitment"]
        self.reveal = None

    def take_state(self, state):
        self.view = state["view"]
        self.turn = state["turn"]
        self.flags = [self.view.count("b"), self.view.count("r")]

    def covered_cells(self):
        return [(i // SIZE, i % SIZE) for i, ch in enumerate(self.view) if ch == COVERED]

    def apply_moved(self, msg):
        """Checks a MOVED against the rules and the view, then shows it."""
        mover = self.turn
        listed = {(r, c): s for r, c, s in msg["cells"]}
        for (r, c) in listed:
            check(self.view[r * SIZE + c] == COVERED, f"the host showed ({r}, {c}) again")
        pressed = listed[(msg["row"], msg["column"])]
        if pressed in FLAGS:
            check(pressed == FLAGS[mover], "a flag in the wrong colour")
            check(len(listed) == 1, "a flag opened more")
        elif pressed != "0":
            check(len(listed) == 1, "a number opened more")
        else:
            for (r, c), s in listed.items():
                check(s not in FLAGS, "a flag in a flood")
                if (r, c) != (msg["row"], msg["column"]):
                    check(any(listed.get(n) == "0" for n in neighbours(r, c)), "a flood cell touches no 0")
                if s == "0":
                    for n in neighbours(r, c):
                        check(n in listed or self.view[n[0] * SIZE + n[1]] in "012345678",
                              "a flood left a neighbour of a 0 covered")
        view = list(self.view)
        for (r, c), s in listed.items():
            view[r * SIZE + c] = s
            if s in FLAGS:
                self.flags[FLAGS.index(s)] += 1
        self.view = "".join(view)
        if pressed not in FLAGS:
            self.turn = 1 - mover
        return mover

    def winner(self):
        for seat in (0, 1):
            if self.flags[seat] >= WIN:
                return seat
        return None

    def check_reveal(self, msg):
        """The reason the reveal does not hold, or None."""
        if commitment(msg["salt"], msg["layout"]) != self.commitment:
            return "the revealed board is not the one promised"
        bad = check_layout(msg["layout"])
        if bad:
            return f"the revealed board has {bad}"
        for i, shown in enumerate(self.view):
            real = msg["layout"][i]
            if shown in FLAGS and real != "*":
                return "a flag where no mine lies"
            if shown in "012345678" and shown != real:
                return "a number shown wrong"
        return None

    def check_nothing_revealed(self):
        """Checks that no line received before the reveal named a covered
        cell's content, the layout or the salt: every MOVED showed only cells
        covered until then (checked as they came), and the layout and salt
        appear in no line before the REVEAL."""
        check(self.reveal is not None, "no reveal came")
        index = self.received.index(self.reveal_line)
        layout, salt = self.reveal["layout"], self.reveal["salt"].hex()
        for line in self.received[:index]:
            check(layout not in line, "the layout was sent before the end")
            check(salt not in line, "the salt was sent before the end")

    def play(self, pick=None, moves=CELLS):
        """Plays the game to its end: presses a covered cell (pick(view)
        chooses, a random one by default) on its turn, follows the host's
        moves, and checks the reveal. Gives the winner's seat."""
        rng = random.Random(5)
        pick = pick or (lambda g: rng.choice(g.covered_cells()))
        while self.winner() is None:
            if self.turn == 1:
                row, column = pick(self)
                self.link.send_line(format_message("MOVE", row=row, column=column))
                moved = self.expect("MOVED")
                check((moved["row"], moved["column"]) == (row, column), "the host moved another cell for us")
            else:
                moved = self.expect("MOVED", timeout=30)
            self.apply_moved(moved)
        self.reveal = self.expect("REVEAL")
        self.reveal_line = self.received[-1]
        problem = self.check_reveal(self.reveal)
        check(problem is None, f"the host's board did not match what it showed: {problem}")
        self.check_nothing_revealed()
        return self.winner()

    def play_again(self):
        self.link.send_line("AGAIN")

    def leave(self):
        self.link.send_line("BYE left")
        self.link.close()


class ScriptedHost:
    """A host for a real guest. It lays its own board by the game's pass
    scheme from `secrets`, keeps it, and plays its moves by pick(host) (a
    random covered cell by default). `lie` names a lie to tell: "reveal"
    (a reveal of another board), "unasked" (a move shown for the guest that
    it never made), "twice" (a second hello)."""

    def __init__(self, port=0, name="Script Host", lie=None):
        # Both families on one socket, as the game listens; IPv4 alone on a
        # machine without IPv6.
        try:
            self.server = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
            self.server.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
            self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.server.bind(("::", port))
        except OSError:
            self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.server.bind(("0.0.0.0", port))
        self.server.listen(4)
        self.port = self.server.getsockname()[1]
        self.name = name
        self.lie = lie
        self.link = None
        self.lay()

    def lay(self):
        mines = set()
        while len(mines) < MINES:
            for r in range(SIZE):
                for c in range(SIZE):
                    if secrets.randbelow(6) == 0 and len(mines) < MINES:
                        mines.add((r, c))
        self.layout = numbered(mines)
        self.salt = secrets.token_bytes(32)
        self.cover = [COVERED] * CELLS
        self.turn = 0
        self.flags = [0, 0]

    def accept(self, timeout=20):
        self.server.settimeout(patience(timeout))
        sock, _ = self.server.accept()
        self.link = LineSocket(sock)
        self.link.send_line(format_message("HELLO", role="host", name=self.name))
        hello = self.read()
        check(hello is not None and hello["kind"] == "HELLO" and hello.get("role") == "guest",
              f"no guest's hello: {hello}")
        self.guest_name = hello["name"]
        if self.lie == "twice":
            self.link.send_line(format_message("HELLO", role="host", name=self.name))
        self.token = secrets.token_bytes(32)
        self.link.send_line(format_message("WELCOME", token=self.token))
        self.link.send_line(format_message("GAME", game=1, first=0, commitment=commitment(self.salt, self.layout)))
        self.link.send_line(format_message("STATE", turn=0, view="".join(self.cover)))
        return self.guest_name

    def read(self, timeout=30):
        while True:
            line = self.link.next_line(timeout)
            if line is None:
                return None
            msg = read_message(line)
            if msg["kind"] != "PING":
                return msg

    def uncover(self, row, column):
        """The game's move on the kept board; gives the MOVED cells."""
        seat = self.turn
        i = row * SIZE + column
        if self.layout[i] == "*":
            self.cover[i] = FLAGS[seat]
            self.flags[seat] += 1
            return [(row, column, FLAGS[seat])]
        self.turn = 1 - seat
        opened, todo = [], [(row, column)]
        while todo:
            r, c = todo.pop()
            j = r * SIZE + c
            if self.cover[j] != COVERED or self.layout[j] == "*":
                continue
            self.cover[j] = self.layout[j]
            opened.append((r, c, self.layout[j]))
            if self.layout[j] == "0":
                todo.extend(neighbours(r, c))
        return opened

    def play(self, pick=None):
        """Plays to the end; gives the winner's seat, or the reason the
        guest closed the link (a BYE's reason) when it did."""
        rng = random.Random(9)
        pick = pick or (lambda h: rng.choice([(i // SIZE, i % SIZE) for i in range(CELLS)
                                              if h.cover[i] == COVERED]))
        while max(self.flags) < WIN:
            if self.turn == 0:
                row, column = pick(self)
            else:
                if self.lie == "unasked":
                    row, column = pick(self)
                    self.link.send_line(format_message("MOVED", row=row, column=column,
                                                       cells=self.uncover(row, column)))
                    return self.wait_bye()
                msg = self.read()
                if msg is None or msg["kind"] == "BYE":
                    return msg and msg["reason"]
                check(msg["kind"] == "MOVE", f"MOVE awaited, {msg['kind']} came")
                row, column = msg["row"], msg["column"]
                check(self.cover[row * SIZE + column] == COVERED, "the guest moved on an open cell")
            self.link.send_line(format_message("MOVED", row=row, column=column, cells=self.uncover(row, column)))
        # The lie of the reveal: another salt, so the board is not the one
        # promised even where every shown cell agrees with it.
        salt = secrets.token_bytes(32) if self.lie == "reveal" else self.salt
        self.link.send_line(format_message("REVEAL", salt=salt, layout=self.layout))
        return 0 if self.flags[0] >= WIN else 1

    def wait_bye(self, timeout=10):
        while True:
            msg = self.read(timeout)
            if msg is None or msg["kind"] == "BYE":
                return msg and msg["reason"]

    def close(self):
        if self.link:
            self.link.close()
        self.server.close()


def junk_client(host, port, payload=b"", silent_seconds=0.0):
    """Connects, sends `payload` and, when asked, stays silent that long;
    gives what the host sent back before closing (bytes)."""
    sock = socket.create_connection((host, port), timeout=patience(10))
    try:
        if payload:
            sock.sendall(payload)
        time.sleep(silent_seconds)
        sock.settimeout(0.5)
        got = b""
        try:
            while len(got) < 65536:
                data = sock.recv(65536)
                if not data:
                    break
                got += data
        except (socket.timeout, OSError):
            pass
        return got
    finally:
        sock.close()


def main(argv=None):
    parser = argparse.ArgumentParser(description="Play one network game as a scripted peer.")
    parser.add_argument("role", choices=("guest", "host"))
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=DEFAULT_PORT)
    parser.add_argument("--name", default="Script")
    parser.add_argument("--lie", choices=("reveal", "unasked", "twice"))
    args = parser.parse_args(argv)
    try:
        if args.role == "guest":
            guest = ScriptedGuest(args.address, args.port, args.name)
            guest.join()
            winner = guest.play()
            guest.leave()
            print(f"winner {winner}")
        else:
            host = ScriptedHost(args.port, args.name, args.lie)
            print(f"port {host.port}", flush=True)
            host.accept()
            result = host.play()
            if isinstance(result, str) or result is None:
                print(f"bye {result}")
            else:
                print(f"winner {result}")
                host.wait_bye(30)
            host.close()
    except (E2EFailure, OSError) as failure:
        print(f"net_peer: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
