"""A game through a relay meets what a broker and the people on it can do:
junk and every record heard so far published again into the room's topics
change nothing; the broker killed and started again mid-game, and the game
goes on; the guest killed and started again within 60 s takes its seat
back; a third copy in the room is turned away; a guest in a room nobody
hosts is told so after 10 s."""

import contextlib
import os
import random
import sys
import time

from tarnowen_e2e import check, main
from tarnowen_e2e.broker import LocalBroker, Sniffer, publish
from tarnowen_e2e.network import MESSAGE_BOX, Peer, play_move, same_board
from tarnowen_e2e.relay import GUEST_NAME, relay_guest, relay_host_and_guest

NOTICED_SECONDS = 10


def a_few_moves(host, guest, rng, moves=3):
    board = None
    for _ in range(moves):
        board, _, _, _ = play_move(host, guest, rng)
    return board


def no_message_box(peer, who):
    img, _ = peer.observe()
    for text in ("left", "Waiting", "closed", "relay", "sealed"):
        check(not peer.has_text(img, text, MESSAGE_BOX), f"the {who} shows a message with {text!r}")


def junk_and_replays_change_nothing(opts):
    rng = random.Random(5)
    with contextlib.ExitStack() as stack:
        broker = stack.enter_context(LocalBroker())
        sniffer = stack.enter_context(Sniffer(broker))
        host, guest, _ = relay_host_and_guest(opts, stack, broker)
        board = a_few_moves(host, guest, rng)
        heard = sniffer.all()
        topics = sorted({t for t, _, _ in heard})
        check(len(topics) == 2, f"the room used {topics}")
        # Every record of the game so far again, in order, and junk of
        # every kind into both topics.
        for topic, payload, _ in heard:
            publish(broker, topic, payload)
        for topic in topics:
            for junk in (b"MOVE 1 1", b"MOVED 0 0 00b", os.urandom(80), os.urandom(5000), b""):
                publish(broker, topic, junk)
        time.sleep(2)
        a, b = same_board(host, guest)
        check(host.board(a) == board, "a replayed or junk record changed the board")
        no_message_box(host, "host")
        no_message_box(guest, "guest")
        # And the game goes on.
        play_move(host, guest, rng)


def the_broker_restarted_mid_game(opts):
    rng = random.Random(8)
    with contextlib.ExitStack() as stack:
        broker = stack.enter_context(LocalBroker())
        host, guest, _ = relay_host_and_guest(opts, stack, broker)
        a_few_moves(host, guest, rng)
        broker.restart(away_seconds=1.0)
        board = a_few_moves(host, guest, rng)
        a, b = same_board(host, guest)
        check(host.board(a) == board, "the boards differ after the broker came back")
        no_message_box(host, "host")
        no_message_box(guest, "guest")


def killed_guest_comes_back(opts):
    rng = random.Random(13)
    with contextlib.ExitStack() as stack:
        broker = stack.enter_context(LocalBroker())
        host, guest, _ = relay_host_and_guest(opts, stack, broker)
        board = a_few_moves(host, guest, rng)
        guest.kill()
        host.wait_for_text(f"Waiting for {GUEST_NAME} to come back", box=MESSAGE_BOX,
                           timeout=NOTICED_SECONDS + 5)
        # Started again with the same command line: its settings keep the
        # token that takes the seat back.
        guest.start()
        host.wait_screen("game", timeout=40, also=lambda img: host.board(img) == board)
        guest.wait_screen("game", timeout=40)
        a, b = same_board(host, guest)
        check(host.board(a) == board, "the game did not go on where it was")
        play_move(host, guest, rng)


def a_third_copy_is_turned_away(opts):
    rng = random.Random(2)
    with contextlib.ExitStack() as stack:
        broker = stack.enter_context(LocalBroker())
        host, guest, code = relay_host_and_guest(opts, stack, broker)
        a_few_moves(host, guest, rng, 2)
        third = relay_guest(opts, stack, broker, code, name="Cornelius")
        third.wait_for_text("that game already has two players", timeout=40)
        no_message_box(guest, "guest")
        play_move(host, guest, rng)


def nobody_hosting_the_room(opts):
    with contextlib.ExitStack() as stack:
        broker = stack.enter_context(LocalBroker())
        code = "K7QX-M2HP-W9RT-4DNE"
        guest = relay_guest(opts, stack, broker, code)
        started = time.monotonic()
        guest.wait_for_text("nobody is hosting room", timeout=40)
        took = time.monotonic() - started
        check(took >= 9, f"the guest gave up on the room after {took:.1f} s")


CASES = [
    ("junk and replays published into the room change nothing", junk_and_replays_change_nothing),
    ("the broker restarted mid-game, the game goes on", the_broker_restarted_mid_game),
    ("the guest killed and back within 60 s", killed_guest_comes_back),
    ("a third copy in the room is turned away", a_third_copy_is_turned_away),
    ("a room nobody hosts is told after 10 s", nobody_hosting_the_room),
]

if __name__ == "__main__":
    sys.exit(main(CASES))
