"""Two copies of the game, each on an X server of its own, play network
games through the command line's --host and --join: both reach the game
screen, a whole game is played by clicks on both windows with both boards
alike pixel for pixel after every move, both record the same result, Play
Again needs both and the first move passes to the guest."""

import contextlib
import random
import sys

from tarnowen_e2e import check, main
from tarnowen_e2e.network import (MESSAGE_BOX, flags_of, host_and_guest, play_until_won,
                                  seat_to_move)


def both_reach_the_game_screen(opts):
    with contextlib.ExitStack() as stack:
        host, guest, _ = host_and_guest(opts, stack, "Ann", "Bob")
        for peer, who in ((host, "host"), (guest, "guest")):
            img, _ = peer.observe()
            ref = peer.reference()
            check(ref.panel_lines(img, "Ann") == [0], f"the {who} does not show the host Ann in blue")
            check(ref.panel_lines(img, "Bob") == [1], f"the {who} does not show the guest Bob in red")
            check(seat_to_move(peer, img) == 0, f"the {who} does not show the host to move first")
            check(flags_of(peer.board(img)) == (0, 0), f"the {who}'s board is not all covered")
        # A press on the guest's board while the host is to move is nothing.
        before, _ = guest.observe()
        guest.click(110 + 6 * 12 + 6, 4 + 6 * 12 + 6)
        after, _ = guest.observe()
        again, _ = host.observe()
        check(guest.board(after) == guest.board(before) and host.board(again) == guest.board(before),
              "a press of the guest while the host was to move changed a board")


def a_whole_game_by_clicks_and_the_next(opts):
    rng = random.Random(18)
    with contextlib.ExitStack() as stack:
        # The host's picture enlarged twice: its messages go through the
        # canvas, and the boards still read alike pixel for pixel.
        host, guest, _ = host_and_guest(opts, stack, "Ann", "Bob",
                                        host_kw={"startup": {"scale": "2"}})
        check(host.factor == 2, f"the host shows its picture at {host.factor}x, not 2x")
        seen = {"moves": 0}

        def each_move(board, a, b, seat):
            seen["moves"] += 1
            ref = host.reference()
            check(ref.to_move(a) == guest.reference().to_move(b),
                  f"after move {seen['moves']} the panels name different players to move")
        winner = play_until_won(host, guest, rng, ("Ann", "Bob"), each_move)
        name = ("Ann", "Bob")[winner]
        for peer in (host, guest):
            peer.wait_for_text(f"{name} wins!", box=MESSAGE_BOX, timeout=30)
        # Saved as the game ended, before anyone answered.
        loser = ("Ann", "Bob")[1 - winner]
        for peer, who in ((host, "host"), (guest, "guest")):
            scores = peer.config().get("scores", {})
            check(scores.get(f"{name}points") == "1" and scores.get(f"{loser}loses") == "1"
                  and len(scores) == 2,
                  f"the {who} recorded {scores} for a game {name} won against {loser}")

        # Play Again needs both: the first to choose it waits, naming the other.
        host.key("p")
        host.wait_for_text("Waiting for Bob", box=MESSAGE_BOX)
        guest.key("p")
        for peer, who in ((host, "host"), (guest, "guest")):
            img = peer.wait_screen("game", timeout=30,
                                   also=lambda i, p=peer: flags_of(p.board(i)) == (0, 0))
            check(seat_to_move(peer, img) == 1, f"the {who}'s second game does not begin with the guest")
        # Esc leaves: the other is told and both end at the main menu,
        # with nothing more recorded.
        guest.key("Escape")
        guest.wait_screen("menu")
        host.wait_for_text("Bob left the game", box=MESSAGE_BOX, timeout=10)
        host.key("o")
        host.wait_screen("menu")
        for peer in (host, guest):
            check(len(peer.config().get("scores", {})) == 2, "the unfinished second game was recorded")


CASES = [
    ("both copies reach the game screen", both_reach_the_game_screen),
    ("a whole game by clicks, then Play Again on both", a_whole_game_by_clicks_and_the_next),
]

if __name__ == "__main__":
    sys.exit(main(CASES))
