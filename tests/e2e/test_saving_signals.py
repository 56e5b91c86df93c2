"""SIGTERM, SIGINT and SIGHUP end the game cleanly wherever it is: on each of
the four screens and with the win announcement up, the game saves its
settings, records a finished game and no unfinished one, shuts down and
ends as the signal asks, with no crash and no sanitizer report. A signal
the game was started with ignored stays ignored.

Each case is a run of its own from a settings file of 2,000 tallies; the
cases run side by side, each worker on an X server of its own.
"""

import os
import signal
import sys
import time

from tarnowen_e2e import (INSTR_BACK, LOGIN_PLAY, MENU_INSTRUCTIONS, MENU_START,
                          check, main)
from tarnowen_e2e.robust import RobustRun, check_all, run_parallel
from tarnowen_e2e.saving import (BOTH_COMPUTERS, check_tallies_kept, describe_status, ended_by,
                                 play_computer_games, startup, tally_file)

SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)

# windowed = 7 is saved as 1 and p1name as the name typed: the settings
# were written. Both seats are people, so a game waits for its moves.
PEOPLE = {"p1name": "Ann", "p2name": "Bob", "p1type": "0", "p2type": "0", "windowed": "7"}


def to_login(run):
    run.click(*MENU_START)
    run.wait_screen("login")


def to_instructions(run):
    run.click(*MENU_INSTRUCTIONS)
    run.wait_screen("instructions")


def to_game(run):
    to_login(run)
    run.click(*LOGIN_PLAY)
    run.wait_screen("game")


def to_announcement(run):
    play_computer_games(run, 1, last_answer=None)


class Place:
    def __init__(self, name, reach, settings, recorded=()):
        self.name = name
        self.reach = reach
        self.settings = settings           # the "startup" values the run starts from
        self.recorded = recorded           # tallies the signal must leave raised


PLACES = (
    Place("the main menu", lambda run: None, PEOPLE),
    Place("the set-up screen", to_login, PEOPLE),
    Place("the instructions", to_instructions, PEOPLE),
    Place("a game going on", to_game, PEOPLE),
    Place("the win announcement", to_announcement, {**BOTH_COMPUTERS, "windowed": "7"},
          recorded=(b"CPUpoints", b"CPUloses")),
)


def signal_at(opts, place, sig):
    old = tally_file(place.settings)
    with RobustRun(opts, config_bytes=old) as run:
        run.start()
        run.wait_screen("menu")
        place.reach(run)
        os.kill(run.proc.pid, sig)
        status = run.finish()
        check(ended_by(status, sig), f"the game ended with {describe_status(status)}, "
                                     f"not as {sig.name} asks")
        data = run.config_bytes()
        saved = startup(data)
        check(saved.get(b"windowed") == b"1", f"the settings were not written: {saved}")
        check_tallies_kept(old, data, raised=place.recorded)
        return describe_status(status)


def ignored_stays_ignored(opts):
    """Started as a background job of a script is: SIGINT and SIGQUIT
    ignored. They change nothing; SIGTERM still ends the game."""
    ignored = (signal.SIGINT, signal.SIGQUIT)
    old = tally_file(PEOPLE)
    with RobustRun(opts, config_bytes=old) as run:
        kept = {s: signal.signal(s, signal.SIG_IGN) for s in ignored}
        try:
            run.start()          # the game inherits the ignored signals
        finally:
            for s, handler in kept.items():
                signal.signal(s, handler)
        run.wait_screen("menu")
        for s in ignored:
            os.kill(run.proc.pid, s)
        time.sleep(0.5)
        check(run.alive(), f"an ignored signal ended the game: {describe_status(run.proc.poll())}")
        to_instructions(run)
        run.click(*INSTR_BACK)
        run.wait_screen("menu")
        os.kill(run.proc.pid, signal.SIGTERM)
        status = run.finish()
        check(ended_by(status, signal.SIGTERM), f"SIGTERM then ended it with {describe_status(status)}")
        check_tallies_kept(old, run.config_bytes())


def every_signal_everywhere(opts):
    jobs = [(f"{sig.name} on {place.name}", signal_at, (opts, place, sig))
            for place in PLACES for sig in SIGNALS]
    jobs.append(("SIGINT and SIGQUIT inherited as ignored", ignored_stays_ignored, (opts,)))
    check_all(run_parallel(jobs))


if __name__ == "__main__":
    sys.exit(main([("every signal on every screen and over the announcement", every_signal_everywhere)]))
