"""A real host against a scripted guest that speaks the documented protocol
(tarnowen_e2e.net_peer): the guest plays a whole game, checking every move
against the rules, and at the end checks the revealed board against the
host's commitment and that nothing it received before the end told a
covered cell, the layout or the salt; the host's own board shows what the
guest was shown."""

import random
import sys
import threading
import time

from tarnowen_e2e import E2EFailure, check, main, patience
from tarnowen_e2e.net_peer import ScriptedGuest
from tarnowen_e2e.network import (MESSAGE_BOX, Peer, covered_cells, free_port, seat_to_move,
                                  tile_centre)


def host_clicks_its_moves(host, finished, rng, stall=60):
    """Clicks a covered cell on the host's window whenever the host is to
    move, until the guest's game has finished or the announcement shows."""
    last_change, last_board = time.monotonic(), None
    while not finished.is_set():
        img, _ = host.observe()
        if host.has_text(img, "wins!", MESSAGE_BOX):
            return
        board = host.board(img)
        if board != last_board:
            last_board, last_change = board, time.monotonic()
        elif time.monotonic() - last_change > patience(stall):
            raise E2EFailure(f"the host's board did not change for {patience(stall):g} s: "
                             f"{host.describe(img, 'stalled')}")
        if host.reference().to_move(img) == 0:
            host.click(*tile_centre(*rng.choice(covered_cells(board))))
            # The next look must show this move before another is made.
            end = time.monotonic() + patience(10)
            while host.board(host.observe()[0]) == board and time.monotonic() < end:
                time.sleep(0.02)
        else:
            time.sleep(0.05)


def a_scripted_guest_plays_a_whole_game(opts):
    port = free_port()
    with Peer(opts, ["--host", str(port), "--name", "Ann"]) as host:
        host.start()
        host.wait_for_text(f"Waiting for a player on port {port}")
        guest = ScriptedGuest("127.0.0.1", port, name="Script")
        check(guest.join() == "Ann", f"the host said its name was {guest.host_name!r}")
        img = host.wait_screen("game", timeout=30)
        check(host.reference().panel_lines(img, "Script") == [1], "the host does not show the guest in red")
        check(seat_to_move(host, img) == 0, "the host does not move first in the first game")

        outcome, finished = {}, threading.Event()

        def guest_plays():
            try:
                outcome["winner"] = guest.play()
            except BaseException as e:      # handed to the main thread
                outcome["error"] = e
            finally:
                finished.set()

        player = threading.Thread(target=guest_plays, daemon=True)
        player.start()
        host_clicks_its_moves(host, finished, random.Random(26))
        player.join(patience(60))
        check(not player.is_alive(), "the scripted guest's game did not end")
        if "error" in outcome:
            raise outcome["error"]
        # play() checked every move, the reveal against the commitment and
        # that no line before the reveal carried the layout or the salt.
        name = ("Ann", "Script")[outcome["winner"]]
        img = host.wait_for_text(f"{name} wins!", box=MESSAGE_BOX, timeout=30)
        # What the host shows outside its announcement is what the guest was shown.
        view = guest.view
        shown = host.board(img)
        for r in range(16):
            for c in range(16):
                v = view[r * 16 + c]
                want = "~" if v == "#" else v if v in "br" else "."
                got = shown[r][c]
                if got in "~br." and want != got and not _under_box(r, c):
                    raise E2EFailure(f"cell ({r}, {c}) shows {got!r} on the host, "
                                     f"the guest was shown {v!r}: "
                                     f"{host.describe(img, 'host-board')}")
        guest.leave()
        host.wait_for_text("Script left the game", box=MESSAGE_BOX, timeout=10)
        scores = host.config().get("scores", {})
        loser = ("Ann", "Script")[1 - outcome["winner"]]
        check(scores.get(f"{name}points") == "1" and scores.get(f"{loser}loses") == "1",
              f"the host recorded {scores}")


# Where the announcement's box (three lines and two buttons, in the middle
# of the picture) and its shadow may stand.
ANNOUNCEMENT_BOX = (56, 60, 208, 82)


def _under_box(row, col):
    """True when the announcement's box may cover the cell."""
    x, y = 110 + 12 * col, 4 + 12 * row
    bx, by, bw, bh = ANNOUNCEMENT_BOX
    return bx < x + 12 and x < bx + bw and by < y + 12 and y < by + bh


CASES = [
    ("a scripted guest plays a whole game and learns nothing before the end",
     a_scripted_guest_plays_a_whole_game),
]

if __name__ == "__main__":
    sys.exit(main(CASES))
