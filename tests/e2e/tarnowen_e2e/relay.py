"""Two copies of the game meeting in a room of a relay: a local broker
(`broker.LocalBroker`), the host started with `--relay BROKER --host` (a
fresh room code, read from what it prints, or `--room CODE`) and the guest
with `--relay BROKER --join CODE`, each on an X server of its own.

- `relay_host_and_guest(...)`: both started and on the game screen.
- `room_code_printed(peer)`: the code a host printed on standard output.
- `READABLE_WORDS`: what a sealed record must never show: every word of the
  game's protocol, the game's name and the players' names.

Python standard library only.
"""

import re
import time

from .errors import E2EFailure, patience
from .network import Peer

# Long names, so that random bytes of a sealed record never spell one by
# chance.
HOST_NAME = "Annabelle"
GUEST_NAME = "Bartholomew"

READABLE_WORDS = [b"HELLO", b"WELCOME", b"GAME", b"STATE", b"MOVE", b"REVEAL", b"AGAIN", b"PING",
                  b"BYE", b"tarnowen", HOST_NAME.encode(), GUEST_NAME.encode()]

CODE_PATTERN = re.compile(r"\b([2-9A-HJKMNP-Z]{4}(?:-[2-9A-HJKMNP-Z]{4}){3})\b")


def room_code_printed(peer, timeout=30):
    """The room code the host printed on standard output."""
    end = time.monotonic() + patience(timeout)
    while True:
        found = CODE_PATTERN.search(peer.output())
        if found:
            return found.group(1)
        if time.monotonic() > end or not peer.alive():
            raise E2EFailure(f"the host printed no room code: {peer.output()!r}")
        time.sleep(0.2)


def relay_host(opts, stack, broker, code=None, name=HOST_NAME, **kw):
    """Starts a host in a room of BROKER (a fresh one unless CODE); waits
    until it waits for a player. Gives (host, code)."""
    args = ["--relay", broker.address, "--host", "--name", name]
    if code:
        args += ["--room", code]
    host = stack.enter_context(Peer(opts, args, **kw))
    host.start()
    code = room_code_printed(host)
    host.wait_for_text("Waiting for a player", timeout=30)
    return host, code


def relay_guest(opts, stack, broker, code, name=GUEST_NAME, **kw):
    guest = stack.enter_context(Peer(opts, ["--relay", broker.address, "--join", code, "--name", name],
                                     own_server=True, **kw))
    guest.start()
    return guest


def relay_host_and_guest(opts, stack, broker, code=None, typed_code=None):
    """A host and a guest in one room, both on the game screen. The guest
    types the code as TYPED_CODE(code) when given. Gives (host, guest, code)."""
    host, code = relay_host(opts, stack, broker, code)
    guest = relay_guest(opts, stack, broker, typed_code(code) if typed_code else code)
    host.wait_screen("game", timeout=60)
    guest.wait_screen("game", timeout=60)
    return host, guest, code
