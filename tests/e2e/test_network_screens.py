"""The network screen and the command line: the menu's Network Game opens
the screen with the first seat's stored name and the default port; joining
where nobody hosts, hosting on a port in use and an address that cannot be
read are told in words and the boxes are kept; the hosting wait shows the
port and is left by Cancel; Esc goes back; a join that gets no answer
gives up within its 10 seconds; a command line the game cannot follow ends
it at once with a message on standard error and status 2."""

import os
import socket
import subprocess
import sys
import time

from tarnowen_e2e import GameRun, check, main
from tarnowen_e2e.network import (MENU_NETWORK, NET_ADDRESS_BOX, NET_BACK, NET_HOST, NET_JOIN,
                                  NET_NAME_BOX, NET_PORT_BOX, NET_PROBLEM_BOX, WAIT_CANCEL, Peer,
                                  free_port, network_screen_shown, type_into, wait_network_screen)

DEFAULT_PORT = "2626"


def the_form_and_its_failures(opts):
    with Peer(opts, [], config="[startup]\np1name = Zed\n") as peer:
        peer.start()
        peer.wait_screen("menu")
        peer.click(*MENU_NETWORK)
        img = wait_network_screen(peer)
        check(peer.has_text(img, "Zed", NET_NAME_BOX), "the name box does not hold the stored name")
        check(peer.has_text(img, DEFAULT_PORT, NET_PORT_BOX), "the port box does not hold the default port")

        # Nobody hosts on a free port.
        port = free_port()
        address = f"127.0.0.1:{port}"
        type_into(peer, NET_ADDRESS_BOX, address)
        peer.click(*NET_JOIN)
        img = peer.wait_for_text("nobody is hosting", box=NET_PROBLEM_BOX, timeout=20)
        check(network_screen_shown(peer, img), "a failed join did not come back to the network screen")
        check(peer.has_text(img, "Zed", NET_NAME_BOX), "the name box lost its name after a failed join")

        # A port in use, on the machine's every address.
        with socket.socket(socket.AF_INET6, socket.SOCK_STREAM) as taken:
            taken.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
            taken.bind(("::", 0))
            taken.listen(1)
            busy = str(taken.getsockname()[1])
            type_into(peer, NET_PORT_BOX, busy, erase=5)
            peer.click(*NET_HOST)
            img = peer.wait_for_text("in use", box=NET_PROBLEM_BOX, timeout=20)
            check(peer.has_text(img, busy, NET_PORT_BOX), "the port box lost its port after a failure")

        # An address the game cannot read.
        type_into(peer, NET_ADDRESS_BOX, "x", erase=len(address))
        type_into(peer, NET_ADDRESS_BOX, ":")
        peer.click(*NET_JOIN)
        peer.wait_for_text("x:", box=NET_PROBLEM_BOX, timeout=10)

        # Hosting shows its port and the wait is left by Cancel, then Esc.
        free = str(free_port())
        type_into(peer, NET_PORT_BOX, free, erase=5)
        peer.click(*NET_HOST)
        peer.wait_for_text(f"Waiting for a player on port {free}", timeout=20)
        peer.click(*WAIT_CANCEL)
        wait_network_screen(peer)
        # The port is free again once the wait is left.
        with socket.socket(socket.AF_INET6, socket.SOCK_STREAM) as again:
            again.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
            again.bind(("::", int(free)))
        peer.key("Escape")
        peer.wait_screen("menu")
        # Back again: the name is the stored one, the rest as it was left.
        peer.click(*MENU_NETWORK)
        img = wait_network_screen(peer)
        check(peer.has_text(img, "Zed", NET_NAME_BOX), "the name box does not start from the stored name")
        peer.click(*NET_BACK)
        peer.wait_screen("menu")


def a_join_that_gets_no_answer_gives_up(opts):
    # A socket that takes the connection and never says a word: the join
    # gives up within its 10 seconds, tells why and keeps the boxes.
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as silent:
        silent.bind(("127.0.0.1", 0))
        silent.listen(4)
        address = f"127.0.0.1:{silent.getsockname()[1]}"
        with Peer(opts, ["--join", address, "--name", "Cy"]) as peer:
            started = time.monotonic()
            peer.start()
            peer.wait_for_text(f"Connecting to {address}", timeout=30)
            img = wait_network_screen(peer, timeout=40)
            waited = time.monotonic() - started
            check(5 <= waited <= 25, f"the join gave up after {waited:.1f} s")
            problem = [t for t in ("did not", "answer", "hello", "10 seconds")
                       if peer.has_text(img, t, NET_PROBLEM_BOX)]
            check(problem, f"the silent host was not told: {peer.describe(img, 'no-answer')}")
            check(peer.has_text(img, "Cy", NET_NAME_BOX) and peer.has_text(img, address, NET_ADDRESS_BOX),
                  "the boxes were not kept after the join gave up")


BAD_LINES = [
    (["--hots"], "unknown option --hots"),
    (["--host", "70000"], "70000"),
    (["--host", "5000", "--join", "pc"], "cannot both"),
    (["--join"], "--join needs a value"),
    (["--join", "pc:0"], "--join pc:0"),
    (["--name"], "--name needs a value"),
    (["stray"], "unexpected argument"),
]


def a_bad_command_line_ends_at_once(opts):
    run = GameRun(opts)
    try:
        for args, said in BAD_LINES:
            r = subprocess.run([run.program, *args], cwd=run.dir, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=30,
                               env={**os.environ, "HOME": run.home})
            err = r.stderr.decode(errors="replace")
            check(r.returncode == 2, f"{args} ended with status {r.returncode}, not 2")
            check(said in err and "usage: tarnowen" in err, f"{args} said {err!r}")
        r = subprocess.run([run.program, "--help"], cwd=run.dir, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=30, env={**os.environ, "HOME": run.home})
        check(r.returncode == 0 and b"--host [PORT]" in r.stdout, f"--help gave {r.returncode}: {r.stdout!r}")
    finally:
        run.cleanup()


CASES = [
    ("the network screen, its failures and its waits", the_form_and_its_failures),
    ("a join that gets no answer gives up and says so", a_join_that_gets_no_answer_gives_up),
    ("a bad command line ends with status 2 and says why", a_bad_command_line_ends_at_once),
]

if __name__ == "__main__":
    sys.exit(main(CASES))
