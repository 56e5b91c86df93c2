"""Two copies of the game in one folder, each playing three computer games
at the fastest pace and quitting, first one and then the other, both ways
round: every result is kept (6 wins and 6 losses for CPU), none of the
2,000 tallies is lost, and the settings are those of the copy that quit
last. Each copy plays on an X server of its own, at the same time as the
other, so their saves meet.
"""

import multiprocessing
import os
import shutil
import sys
import tempfile
import time

from tarnowen_e2e import MENU_SOUND_BOX, centre, check, main, wait_for
from tarnowen_e2e.robust import RobustRun, check_all, run_parallel
from tarnowen_e2e.saving import (BOTH_COMPUTERS, check_tallies_kept, give_a_sound_device,
                                 play_computer_games, scores, startup, tally_file)

GAMES = 3
OLD = tally_file({**BOTH_COMPUTERS, "windowed": "1", "sound": "1"})


def one_copy(opts, folder, copy, quit_place, turn):
    """A copy of the game run from the shared folder; copy 1 turns its sound
    off first. It quits once `turn` reaches its place, then passes it on."""
    with RobustRun(opts) as run:
        run.dir = folder
        run.program = os.path.join(folder, "tarnowen")
        give_a_sound_device(run.home)
        run.start()
        run.wait_screen("menu")
        if copy == 1:
            run.click(*centre(MENU_SOUND_BOX))
        play_computer_games(run, GAMES, last_answer="o")
        run.wait_screen("menu")
        wait_for(lambda: turn.value == quit_place, 300, f"copy {copy}'s turn to quit", 0.05)
        run.key("Escape")
        status = run.finish()
        turn.value += 1
        check(status == 0, f"copy {copy} ended with status {status}")


def both_orders(opts):
    for first in (0, 1):
        folder = tempfile.mkdtemp(prefix="tarnowen-e2e-two-")
        try:
            shutil.copy2(opts.binary, os.path.join(folder, "tarnowen"))
            shutil.copytree(opts.data, folder, dirs_exist_ok=True)
            with open(os.path.join(folder, "allegro.cfg"), "wb") as f:
                f.write(OLD)
            turn = multiprocessing.get_context("fork").Value("i", 0)
            places = {first: 0, 1 - first: 1}
            started = time.monotonic()
            check_all(run_parallel([(f"copy {c} quitting {'first' if places[c] == 0 else 'last'}",
                                     one_copy, (opts, folder, c, places[c], turn))
                                    for c in (0, 1)], workers=2))
            with open(os.path.join(folder, "allegro.cfg"), "rb") as f:
                data = f.read()
            check_tallies_kept(OLD, data)
            got = (scores(data).get(b"CPUpoints"), scores(data).get(b"CPUloses"))
            check(got == (b"6", b"6"), f"CPUpoints and CPUloses are {got}, not 6 and 6")
            last = 1 - first
            sound = startup(data).get(b"sound")
            check(sound == (b"0" if last == 1 else b"1"),
                  f"sound = {sound!r} saved, not the value of copy {last}, which quit last")
            print(f"copy {first} quit first: 6 wins and 6 losses kept "
                  f"({time.monotonic() - started:.0f} s)")
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main([("two copies in one folder, quitting in either order", both_orders)]))
