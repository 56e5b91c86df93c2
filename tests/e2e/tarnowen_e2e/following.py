"""Following a game between computers move by move: `Following`, the part
of `GameRun` that watches a game to its announcement, tells which seat
moved first, leaves a game on a given seat's turn, and goes on to the next
game after "&Play Again".

The computer waits at least `shortest_move_gap()` between two moves, so
looks that come sooner than that after each other see every move; a
picture counts only once it stays the same for FINISHED_SECONDS (the board
is drawn before the score panel). A new game after Play Again is told by
its panel's tallies, never by its board.

Owns no state. Uses `Watching`, `Input` and the run's pace (`RunFolder`).
"""

import time

from . import xdisplay
from .errors import E2EFailure, check, patience
from .layout import ALERT_BOX
from .reading import find_text
from .run_folder import NORMAL_PACE
from .watching import LOOK_SECONDS

FOLLOW_SECONDS = 0.01     # between two grabs of a game followed move by move
FINISHED_SECONDS = 0.04   # a picture unchanged this long was drawn whole
WIN_MINES = 26            # flags that win a game
QUIET_SECONDS = 2.5       # longer than any wait of the computer at any pace


class GameEnd:
    def __init__(self, img, winner, seats_at_26, seconds, moves):
        self.img = img
        self.winner = winner
        self.seats_at_26 = seats_at_26
        self.seconds = seconds
        self.moves = moves


def most_flags(board):
    """The flags of the seat that has more of them on a board reading."""
    text = "".join(board)
    return max(text.count("b"), text.count("r"))


def flags_went_away(before, after):
    """True when a flag of `before` no longer reads as one in `after`:
    flags stay, so something covers the board."""
    return any(a in "br" and b != a for row_a, row_b in zip(before, after)
               for a, b in zip(row_a, row_b))


class Following:
    """A game between computers, followed."""

    def shortest_move_gap(self):
        """The least time in seconds between two moves of the computer at
        this run's pace: 500 ms at the normal pace."""
        return 0.5 * self.pace / NORMAL_PACE

    def watch_game(self, names, timeout=600, stall=60):
        """Watches the game screen until the win announcement "<name> wins!"
        shows for one of `names`. Gives a record with the picture under the
        announcement, the winner's name, the seat whose panel shows 26 mines,
        the seconds it took and the moves seen (each change of the board's
        picture seen; at a quick pace many moves fall between two looks).
        The announcement is looked for once in each picture that stayed the
        same between two looks (the alert stops the game), and only when it
        can be there: a seat showed 25 flags or more, or flags went away (the
        alert's box covers them), or nothing changed for longer than any
        wait of the computer. The board alone cannot tell: the alert may
        stand over tiles that were all open already and leave its reading
        as it was."""
        ref = self.reference()
        self.park_pointer()
        start = time.monotonic()
        last_board, last_change, moves = None, start, 0
        last_img, searched, near_end = None, None, False
        timeout, stall = patience(timeout), patience(stall)
        while True:
            img = self.grab()
            now = time.monotonic()
            if img is not last_img:
                board = ref.board(img)
                if board != last_board:
                    if last_board is not None:
                        moves += 1
                        near_end = near_end or flags_went_away(last_board, board)
                    near_end = near_end or most_flags(board) >= WIN_MINES - 1
                    last_board, last_change = board, now
            elif img is not searched and (near_end or now - last_change > QUIET_SECONDS):
                searched = img
                for name in names:
                    if find_text(img, ref.font, f"{name} wins!", ALERT_BOX):
                        return GameEnd(img, name, ref.panel_lines(img, f"Mines: {WIN_MINES}"),
                                       time.monotonic() - start, moves)
            last_img = img
            if not self.alive():
                raise self.ended("during play")
            if now - last_change >= stall:
                raise E2EFailure(f"the board did not change for {stall:g} s "
                                 f"(the screen shows {self.describe(img, 'stalled')})")
            if now - start >= timeout:
                raise E2EFailure(f"no announcement within {timeout:g} s "
                                 f"(the screen shows {self.describe(img, 'no-announcement')})")
            time.sleep(LOOK_SECONDS)

    def observe(self):
        """A picture the game had finished drawing: the board is drawn before
        the score panel (which may see the new turn one dialog pass later),
        and a grab in between shows a move on the board with the turn not
        yet moved on the panel, so only a picture that stays the same for
        FINISHED_SECONDS counts. Gives the picture and the time the first
        grab of it began."""
        started = time.monotonic()
        last = self.grab()
        while True:
            time.sleep(FOLLOW_SECONDS)
            again_started = time.monotonic()
            again = self.grab()
            if again is not last:
                last, started = again, again_started
            elif time.monotonic() - started >= FINISHED_SECONDS:
                return again, started

    def play_again_and_see_first_mover(self):
        """Chooses "&Play Again" with its key under the announcement shown
        now; gives the seat that moved first in the new game (see
        first_mover)."""
        last_game = self.tallies_shown(self.grab())
        return self.first_mover(self.quick_key("p"), last_game=last_game)

    def click_and_see_first_mover(self, x, y):
        """Clicks a button that starts a game ("Play >"); gives the seat that
        moved first in it (see first_mover)."""
        return self.first_mover(self.click_to_start_game(x, y))

    def first_mover(self, pressed, timeout=90, last_game=None):
        """Reads from the board which seat moved first in a new game
        between computers. The computer waits at least shortest_move_gap()
        between moves, so when every look comes sooner than that after the
        one before (the first one after the input that started the game),
        each look shows at most one move more. Opening a tile passes the
        turn and flagging a mine keeps it, so the seats alternate until the
        first flag, whose colour names the seat of that move; counting the
        moves back gives the first mover. After Play Again, `last_game` is
        the tallies the finished game's panel showed: a picture whose panel
        still shows them is of that game (see wait_next_game)."""
        ref = self.reference()
        gap = self.shortest_move_gap()
        moves, last_board, last_look = 0, None, pressed
        end = time.monotonic() + patience(timeout)
        while time.monotonic() < end:
            img, started = self.observe()
            looked = time.monotonic()
            check(looked - last_look < gap,
                  f"two looks at the new game {looked - last_look:.2f} s apart, more than "
                  f"the {gap:.2f} s between moves (a machine too busy to follow the game?)")
            last_look = started
            if self.screen_name(img) != "game":
                continue
            if last_game is not None and ref.panel_tallies(img) in (None, last_game):
                continue            # the last game's picture, not yet replaced
            board = "".join(ref.board(img))
            flags = [ch for ch in board if ch in "br"]
            if board != last_board:
                if board != "~" * 256:
                    moves += 1
                last_board = board
            check(len(flags) <= 1, f"{len(flags)} flags appeared in one move")
            if flags:
                flagger = 0 if flags[0] == "b" else 1
                return flagger ^ ((moves - 1) % 2)
        raise E2EFailure(f"no mine flagged within {patience(timeout):g} s of a new game "
                         f"(the screen shows {self.describe()})")

    def tallies_shown(self, img):
        """The tallies the score panel in img shows (see
        Reference.panel_tallies); fails when it shows none."""
        tallies = self.reference().panel_tallies(img)
        if tallies is None:
            raise E2EFailure(f"no tallies on the score panel of {self.describe(img, 'no-tallies')}")
        return tallies

    def wait_next_game(self, last, timeout=30):
        """After Play Again: waits for the next game's screen and gives its
        picture. `last` is a picture of the game that ended (its announcement
        up or not). The next game is told by what cannot be luck: the ended
        game's result is recorded before the next game is drawn, so the new
        panel shows other tallies. Its board tells nothing: the winner moves
        first, and at a quick pace its first moves may open more tiles than
        the last game showed, or win it already."""
        ref = self.reference()
        tallies = self.tallies_shown(last)
        return self.wait_screen(
            "game", timeout, also=lambda img: ref.panel_tallies(img) not in (None, tallies),
            what=f"the next game's panel, with other tallies than {tallies}")

    def play_again(self, announcement, timeout=30):
        """Answers the win announcement shown in the picture `announcement`
        with "&Play Again" by its key; gives the next game's picture (see
        wait_next_game)."""
        self.tallies_shown(announcement)
        self.key("p")
        return self.wait_next_game(announcement, timeout)

    def leave_game_on_turn_of(self, seat, timeout=60, late_ok=False):
        """Watches a game between computers and presses Esc right after a
        move gave `seat` the turn: sooner after the picture before that move
        than the computer's shortest wait, so before the next move can
        come. Gives True. An Esc that a busy machine let come later than
        that leaves the game on either seat's turn: a failure, or False
        with `late_ok` (for a test that can do with another game)."""
        ref = self.reference()
        gap = self.shortest_move_gap()
        self.park_pointer()
        self.focus()
        conn = xdisplay.connection()
        prev_board, prev_start = None, None
        end = time.monotonic() + patience(timeout)
        while time.monotonic() < end:
            img, start = self.observe()
            board = ref.board(img)
            if prev_board is not None and board != prev_board and ref.to_move(img) == seat \
               and start - prev_start < 0.7 * gap:
                conn.key("Escape")
                if time.monotonic() - prev_start < gap:
                    return True
                if late_ok:
                    return False
                raise E2EFailure("Esc came too late to be sure of the turn")
            prev_board, prev_start = board, start
        raise E2EFailure(f"seat {seat} never got the turn within {patience(timeout):g} s "
                         f"(the screen shows {self.describe()})")
