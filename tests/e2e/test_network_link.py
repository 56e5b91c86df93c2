"""A network game whose link is lost or left: a guest killed mid-game is
noticed on the host within 10 s and, not coming back, sends the host back to
the menu after 60 s with nothing recorded; a guest started again within the
60 s takes its seat back and the game goes on where it was; a guest that
quits, or closes its window, is told to the host at once; a killed host is
noticed by the guest, which may leave; a connection that sends junk does
not keep a real guest from joining after it."""

import contextlib
import random
import socket
import sys
import time

from tarnowen_e2e import check, main
from tarnowen_e2e.network import (MESSAGE_BOX, Peer, free_port, host_and_guest, play_move,
                                  same_board)

# A link lost without a goodbye is noticed within this many seconds, and
# the host keeps the guest's seat this long.
NOTICED_SECONDS = 10
COMEBACK_SECONDS = 60


def a_few_moves(host, guest, rng, moves=4):
    board = None
    for _ in range(moves):
        board, _, _, _ = play_move(host, guest, rng)
    return board


def killed_guest_not_coming_back(opts):
    rng = random.Random(7)
    with contextlib.ExitStack() as stack:
        host, guest, _ = host_and_guest(opts, stack, "Ann", "Bob")
        a_few_moves(host, guest, rng)
        guest.kill()
        killed = time.monotonic()
        host.wait_for_text("Waiting for Bob to come back", box=MESSAGE_BOX,
                           timeout=NOTICED_SECONDS + 5)
        noticed = time.monotonic() - killed
        check(noticed <= NOTICED_SECONDS + 1, f"the host noticed the killed guest after {noticed:.1f} s")
        # The countdown runs while the host waits.
        host.wait_for_text("did not come back", box=MESSAGE_BOX, timeout=COMEBACK_SECONDS + 20)
        gone = time.monotonic() - killed
        check(gone >= COMEBACK_SECONDS - 2, f"the host gave up on the guest after {gone:.1f} s")
        host.key("o")
        host.wait_screen("menu")
        check("scores" not in host.config(), f"a lost game was recorded: {host.config().get('scores')}")


def killed_host_noticed_by_the_guest(opts):
    rng = random.Random(13)
    with contextlib.ExitStack() as stack:
        host, guest, _ = host_and_guest(opts, stack, "Ann", "Bob")
        a_few_moves(host, guest, rng, 2)
        host.kill()
        killed = time.monotonic()
        guest.wait_for_text("The link to the other player was lost", box=MESSAGE_BOX,
                            timeout=NOTICED_SECONDS + 5)
        noticed = time.monotonic() - killed
        check(noticed <= NOTICED_SECONDS + 1, f"the guest noticed the killed host after {noticed:.1f} s")
        # The guest may give up waiting: Leave takes it to the menu.
        guest.key("l")
        guest.wait_screen("menu")
        check("scores" not in guest.config(), "a lost game was recorded on the guest")


def killed_guest_coming_back(opts):
    rng = random.Random(11)
    with contextlib.ExitStack() as stack:
        host, guest, port = host_and_guest(opts, stack, "Ann", "Bob")
        board = a_few_moves(host, guest, rng)
        guest.kill()
        host.wait_for_text("Waiting for Bob to come back", box=MESSAGE_BOX,
                           timeout=NOTICED_SECONDS + 5)
        # Started again the same way: its settings file keeps the token.
        guest.start()
        host.wait_screen("game", timeout=30,
                         also=lambda img: host.board(img) == board)
        img = guest.wait_screen("game", timeout=30)
        a, b = same_board(host, guest)
        check(host.board(a) == board, "the game did not go on where it was on the host")
        check(host.reference().to_move(a) == guest.reference().to_move(b),
              "the two copies disagree on who is to move after the guest came back")
        # And it goes on: a move shows on both.
        play_move(host, guest, rng)


def guest_quits_and_is_told_at_once(opts):
    rng = random.Random(3)
    for how in ("Esc", "the window's close button"):
        with contextlib.ExitStack() as stack:
            host, guest, _ = host_and_guest(opts, stack, "Ann", "Bob")
            a_few_moves(host, guest, rng, 2)
            if how == "Esc":
                guest.key("Escape")
                guest.wait_screen("menu")
            else:
                guest.request_close()
                check(guest.wait_exit() == 0, "the guest closed by its window did not end with status 0")
            left = time.monotonic()
            host.wait_for_text("Bob left the game", box=MESSAGE_BOX, timeout=10)
            told = time.monotonic() - left
            check(told < 3, f"after {how} the host was told only after {told:.1f} s")
            host.key("o")
            host.wait_screen("menu")
            check("scores" not in host.config(), "a game left by the guest was recorded")
            # The guest's own seats are its own again.
            if how == "Esc":
                guest.key("Escape")
                check(guest.wait_exit() == 0, "the guest's Esc on the menu did not end with status 0")
            startup = guest.config().get("startup", {})
            check(startup.get("p1name") == "Player1" and startup.get("p2name") == "CPU",
                  f"the network game's names were stored as the seats': {startup}")


def junk_first_then_a_real_guest(opts):
    port = free_port()
    with contextlib.ExitStack() as stack:
        host = stack.enter_context(Peer(opts, ["--host", str(port), "--name", "Ann"]))
        host.start()
        host.wait_for_text(f"Waiting for a player on port {port}")
        junk = [b"GET / HTTP/1.1\r\nHost: x\r\n\r\n", bytes(range(256)) * 4, b"A" * 100_000]
        socks = []
        for payload in junk:
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            s.sendall(payload)
            socks.append(s)
        # One more that says nothing at all and stays.
        socks.append(socket.create_connection(("127.0.0.1", port), timeout=5))
        time.sleep(1)
        check(host.alive(), "the host ended after junk")
        guest = stack.enter_context(Peer(opts, ["--join", f"[::1]:{port}", "--name", "Bob"],
                                         own_server=True))
        guest.start()
        host.wait_screen("game", timeout=30)
        guest.wait_screen("game", timeout=30)
        play_move(host, guest, random.Random(5))
        for s in socks:
            s.close()


def a_stale_token_does_not_keep_a_guest_out(opts):
    # A guest killed in an earlier game keeps that game's token; a new game
    # at the same address must still take it.
    port = free_port()
    stale = (f"[network]\nresume_address = 127.0.0.1:{port}\n"
             f"resume_token = {'ab' * 32}\n")
    with contextlib.ExitStack() as stack:
        host, guest, _ = host_and_guest(opts, stack, "Ann", "Bob", port=port,
                                        guest_kw={"config": stale})
        play_move(host, guest, random.Random(9))
        guest.key("Escape")
        guest.wait_screen("menu")
        check(guest.config().get("network", {}).get("resume_token", "") == "",
              "the guest kept a token after its game ended")


CASES = [
    ("a killed guest is noticed and, not back within 60 s, the host goes to the menu",
     killed_guest_not_coming_back),
    ("a killed guest started again within 60 s takes its seat back", killed_guest_coming_back),
    ("a killed host is noticed by the guest, which may leave", killed_host_noticed_by_the_guest),
    ("a guest that quits is told to the host at once", guest_quits_and_is_told_at_once),
    ("junk connections do not keep a real guest out", junk_first_then_a_real_guest),
    ("a stale token from an earlier game does not keep a guest out",
     a_stale_token_does_not_keep_a_guest_out),
]

if __name__ == "__main__":
    sys.exit(main(CASES))
