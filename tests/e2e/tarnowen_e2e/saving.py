"""What the tests of saving share: the settings file of 2,000 tallies they
start from, its states as bytes, computer games played quickly to their
announcement, many runs of the game up at once, how a process ended, and a
sound device for runs whose tests click the sound button or read it.

Python standard library only.
"""

import os
import signal
import time

from .config import parse_config_bytes
from .errors import E2EFailure, check, wait_for
from .layout import LOGIN_PLAY, MENU_START
from .robust import RobustRun
from .layout import SCREEN_H, SCREEN_W
from .xdisplay import connection, xdotool

TALLY_COUNT = 2000
FASTEST_PACE = 1     # cpu_pace: the computer's waits cut to a hundredth
BOTH_COMPUTERS = {"p1type": "1", "p2type": "1", "p1name": "CPU", "p2name": "CPU",
                  "cpu_pace": str(FASTEST_PACE)}


def tally_file(startup, tallies=TALLY_COUNT):
    """A settings file of `tallies` tallies (about 45 KB for 2,000) after a
    "startup" section of `startup` ({key: value}) and a comment that a save
    must keep."""
    head = "# kept by every save\n[startup]\n" + "".join(f"{k} = {v}\n" for k, v in startup.items())
    lines = [f"Player{i:04d}{'points' if i % 2 else 'loses'} = {i * 7 % 1000}"
             for i in range(tallies)]
    return (head + "\n[scores]\n" + "\n".join(lines) + "\n").encode()


def give_a_sound_device(home):
    """Gives the runs with this HOME ALSA's null device as their default, a
    sound device on any machine, sound card or not: without one the game
    greys the sound button and keeps the stored setting, so a click or the
    button's picture would tell nothing about the setting."""
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write("pcm.!default {\n  type null\n}\n")


def scores(data):
    return parse_config_bytes(data).get(b"scores", {})


def startup(data):
    return parse_config_bytes(data).get(b"startup", {})


def check_tallies_kept(before, after, raised=()):
    """Every tally of `before` is in `after` with its value, except the keys
    in `raised`, which are one more (from 0 when absent)."""
    old, new = scores(before), scores(after)
    for key in raised:
        want = int(old.get(key, b"0")) + 1
        check(int(new.get(key, b"0")) == want, f"{key!r} is {new.get(key)!r}, not {want}")
    lost = [k for k, v in old.items() if k not in raised and new.get(k) != v]
    check(not lost, f"{len(lost)} tallies lost or changed, e.g. {lost[:3]}")


def ended_by(status, sig):
    """True when a process ended as the signal asks: killed by it (the
    signal's default action) or with exit status 128 + its number."""
    return status in (-sig, 128 + sig)


def describe_status(status):
    if status is None:
        return "still running"
    if status < 0:
        return f"killed by {signal.Signals(-status).name}"
    return f"exit status {status}"


def play_computer_games(run, games, last_answer="o"):
    """From the main menu, both seats the computer: Start Game, Play >, and
    `games` games, each answered "&Play Again" but the last, which is
    answered with `last_answer` (None leaves its announcement up). Gives
    the announcements' GameEnd records."""
    run.click(*MENU_START)
    run.wait_screen("login")
    run.click(*LOGIN_PLAY)
    run.wait_screen("game")
    ends = []
    for n in range(games):
        ends.append(run.watch_game(["CPU"], timeout=120, stall=30))
        if n + 1 < games:
            run.play_again(ends[-1].img)
        elif last_answer:
            run.key(last_answer)
    return ends


class Crowd:
    """Many runs of the game up at once on one X server, each program under
    a name of its own. Every window has the game's title, so each run is
    started once the one before has its window, and its window is the new
    one. The windows are laid side by side: a window under another has no
    picture to read, so their files store "scale" = 1."""

    @staticmethod
    def room(width, height):
        """How many windows a display of that size holds side by side."""
        return (width // SCREEN_W) * (height // SCREEN_H)

    def __init__(self, opts, count, config_bytes, tag):
        self.runs = []
        for i in range(count):
            run = RobustRun(opts, config_bytes=config_bytes)
            named = os.path.join(run.dir, f"tarnowen-{tag}-{i}")
            os.rename(run.program, named)
            run.program = named
            self.runs.append(run)

    def start(self, timeout=60):
        """Starts the runs one after another, lays their windows out, then
        waits for each one's main menu."""
        columns = connection().size()[0] // SCREEN_W
        check(len(self.runs) <= self.room(*connection().size()), "more windows than the display holds")
        for place, run in enumerate(self.runs):
            name = os.path.basename(run.program)
            run.start(wait_window=False)

            def shown():
                if not run.alive():
                    raise run.ended("before its window appeared")
                wins = [w for w in run.named_windows() if connection().viewable(w)]
                return wins[0] if wins else None
            named = wait_for(shown, timeout, f"the window of {name}", 0.05)
            xdotool("windowmove", named, place % columns * SCREEN_W, place // columns * SCREEN_H)
            # The library draws in a child of the named window.
            run.win = wait_for(lambda: connection().children(named), timeout,
                               f"the window {name} draws in", 0.05)[0]
        self.runs[0].park_pointer()      # once for all: no window is under it
        for run in self.runs:
            wait_for(lambda: run.screen_name(run.grab()) == "menu", timeout,
                     f"the main menu of {os.path.basename(run.program)}", 0.05,
                     seen=lambda: run.describe(label="crowd-menu"))
        time.sleep(0.3)     # as after any first screen: input too early can be lost
        return self

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for run in self.runs:
            run.__exit__(*exc)
        return False


def press_escape_now(run):
    """Gives the run's window the keyboard and presses Esc; gives the
    moment the key went to the X server."""
    conn = connection()
    conn.focus(run.win)
    conn.key("Escape")
    return time.monotonic()


def kill_at(run, moment):
    """SIGKILL to the run's game at the monotonic `moment` (at once when it
    has passed); gives its status once it has ended."""
    left = moment - time.monotonic()
    if left > 0:
        time.sleep(left)
    try:
        os.kill(run.proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    try:
        return run.proc.wait(10)
    except Exception as e:
        raise E2EFailure(f"the game did not end after SIGKILL: {e}")
