"""Two copies play through a relay: a local mosquitto started by the test,
the host's fresh room code printed and typed by the guest in lower case
with spaces, a whole game played by clicks on both windows with both boards
alike pixel for pixel after every move and both results recorded; a client
subscribed to every topic all the while reads no move, no name and no word
of the protocol, and never the code in a topic. Prints the bytes a move
costs on the wire."""

import contextlib
import random
import sys

from tarnowen_e2e import check, main
from tarnowen_e2e.broker import LocalBroker, Sniffer, mqtt_wire_bytes
from tarnowen_e2e.network import MESSAGE_BOX, play_until_won
from tarnowen_e2e.relay import GUEST_NAME, HOST_NAME, READABLE_WORDS, relay_host_and_guest


def typed_loosely(code):
    """As a friend might type what they were told: lower case, spaces."""
    return code.lower().replace("-", " ")


def a_whole_game_through_the_relay(opts):
    rng = random.Random(19)
    names = (HOST_NAME, GUEST_NAME)
    with contextlib.ExitStack() as stack:
        broker = stack.enter_context(LocalBroker())
        sniffer = stack.enter_context(Sniffer(broker))
        host, guest, code = relay_host_and_guest(opts, stack, broker, typed_code=typed_loosely)
        moves = {"count": 0}
        # What the two hellos and the first board cost is left out of the
        # figure of a move.
        before_play = len(sniffer.all())

        def each_move(board, a, b, seat):
            moves["count"] += 1
            check(host.reference().to_move(a) == guest.reference().to_move(b),
                  f"after move {moves['count']} the panels name different players to move")

        winner = play_until_won(host, guest, rng, names, each_move)
        during = sniffer.all()[before_play:]
        name, loser = names[winner], names[1 - winner]
        for peer in (host, guest):
            peer.wait_for_text(f"{name} wins!", box=MESSAGE_BOX, timeout=30)
        for peer, who in ((host, "host"), (guest, "guest")):
            scores = peer.config().get("scores", {})
            check(scores.get(f"{name}points") == "1" and scores.get(f"{loser}loses") == "1"
                  and len(scores) == 2,
                  f"the {who} recorded {scores} for a game {name} won against {loser}")

        # Everything the broker carried, from the two hellos to the reveal.
        records = sniffer.all()
        check(before_play > 0 and len(during) > 0, "the sniffer heard nothing")
        plain = code.replace("-", "")
        for topic, payload, _ in records:
            for word in READABLE_WORDS:
                check(word not in payload, f"{word!r} is readable in a record on {topic}")
            for part in [plain[i:i + 4] for i in range(0, 16, 4)]:
                check(part not in topic and part.lower() not in topic,
                      f"the topic {topic} shows part of the room code")
        check(len({t for t, _, _ in records}) == 2, f"the room used other than two topics: "
              f"{sorted({t for t, _, _ in records})}")

        played = moves["count"] + 1
        wire = sum(mqtt_wire_bytes(t, p) for t, p, _ in during)
        payload = sum(len(p) for _, p, _ in during)
        print(f"FIGURE relay: {played} moves, {len(during)} records ({len(during) / played:.1f} a move, "
              f"heartbeats and acknowledgements included), {payload / played:.0f} payload bytes and "
              f"{wire / played:.0f} bytes on each hop a move (a record crosses two: to the broker "
              f"and from it)")


CASES = [
    ("a whole game through a relay, nothing readable on the broker", a_whole_game_through_the_relay),
]

if __name__ == "__main__":
    sys.exit(main(CASES))
