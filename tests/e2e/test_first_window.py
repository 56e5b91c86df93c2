"""The window opens at its final size at once: the first window the X
server sees the game make already has the size of the enlarged picture, so
nothing shows at 320 by 200 first."""

import re
import subprocess
import sys
import time

from tarnowen_e2e import GameRun, SCREEN_H, SCREEN_W, check, main, patience

# "scale" stored, and the window's size it gives on the test's 1920 by 1080
# server: automatic (the largest inside 90% of the desktop), and a factor.
CASES = (("0", 4), ("3", 3), ("1", 1))
SERVER = (1920, 1080)


def created_windows(log):
    """(width, height) of every window made on the root window, in order,
    from xev's report of the root's substructure."""
    with open(log, errors="replace") as f:
        text = f.read()
    return [(int(w), int(h)) for w, h in
            re.findall(r"CreateNotify event.*?\n.*?width (\d+), height (\d+)", text)]


def first_window_has_the_final_size(opts):
    for stored, factor in CASES:
        with GameRun(opts, startup={"scale": stored}) as run:
            log = run.path("xev.log")
            with open(log, "w") as out:
                watcher = subprocess.Popen(["xev", "-root", "-event", "substructure"],
                                           stdout=out, stderr=subprocess.DEVNULL)
            try:
                time.sleep(patience(0.5))       # xev listens before the game starts
                run.start()
                run.wait_screen("menu")
            finally:
                watcher.terminate()
                watcher.wait()
            made = created_windows(log)
            check(made, f"xev saw no window made (scale {stored})")
            want = (SCREEN_W * factor, SCREEN_H * factor)
            check(made[0] == want, f"with scale {stored} the first window was {made[0][0]} by "
                  f"{made[0][1]}, not {want[0]} by {want[1]} (all: {made})")
            check(run.factor == factor, f"with scale {stored} the picture shows at "
                  f"{run.factor} times, not {factor}")


if __name__ == "__main__":
    sys.exit(main([
        ("the first window made has the final size", first_window_has_the_final_size),
    ], screen=SERVER))
