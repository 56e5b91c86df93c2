"""A kill never costs the settings file, or a result once it is announced.

- SIGKILL at 200 moments swept from the keypress of Esc on the main menu to
  the end of the process: the settings file of 2,000 tallies is afterwards,
  byte for byte, either the old file or the new one that a whole Quit
  writes. Games wait at their menus twenty at a time, and each in turn gets
  its Esc and its kill, so the sweep costs little more than the starts.
- SIGTERM twice, at moments swept over the same span, so that it lands
  while the Quit's save is being written: the game still ends whole (by
  the signal, or with status 0 when it came too late to count), with the
  new file, no crash and no sanitizer report.
- SIGKILL one second after the win announcement is answered: the result is
  in the file already.
"""

import os
import signal
import statistics
import sys
import time

from tarnowen_e2e import check, main
from tarnowen_e2e.robust import RobustRun
from tarnowen_e2e.saving import (BOTH_COMPUTERS, Crowd, check_tallies_kept, describe_status,
                                 ended_by, kill_at, play_computer_games, press_escape_now,
                                 tally_file)

MOMENTS = 200
AT_ONCE = 20          # games up at once, each about 6% of a core while it waits
DISPLAY_SIZE = (1600, 800)   # room for them side by side; also the SIGTERM moments
CALIBRATIONS = 3      # whole Quits first: how long one takes, and what it writes
MARGIN = 1.2          # the sweep runs on a little past a typical Quit

# windowed = 7 is written back as 1, so the new file differs from the old.
# The crowd's windows lie side by side at the picture's own size.
OLD = tally_file({"p1name": "Ann", "p2name": "CPU", "windowed": "7", "scale": "1"})


def kill_sweep(opts):
    new, quits, outcomes, leftovers = None, [], [], 0
    delays = []
    batch = 0
    while len(outcomes) < MOMENTS:
        batch += 1
        with Crowd(opts, AT_ONCE, OLD, f"sweep{batch}").start() as crowd:
            for run in crowd.runs:
                if len(quits) < CALIBRATIONS:
                    pressed = press_escape_now(run)
                    status = run.finish()
                    quits.append(time.monotonic() - pressed)
                    check(status == 0, f"a whole Quit ended with {describe_status(status)}")
                    written = run.config_bytes()
                    check(new is None or written == new, "two whole Quits wrote different files")
                    new = written
                    if len(quits) == CALIBRATIONS:
                        span = statistics.median(quits) * MARGIN
                        delays = [span * i / (MOMENTS - 1) for i in range(MOMENTS)]
                    continue
                if len(outcomes) == MOMENTS:
                    break
                delay = delays[len(outcomes)]
                kill_at(run, press_escape_now(run) + delay)
                run.check_sanitizers()
                data = run.config_bytes()
                leftovers += os.path.exists(run.config_path + ".new")
                if data == OLD:
                    outcomes.append("old")
                elif data == new:
                    outcomes.append("new")
                else:
                    check(False, f"killed {delay * 1000:.1f} ms after Esc, the file is neither "
                                 f"the old one nor the new one ({len(data)} bytes, "
                                 f"{len(OLD)} and {len(new)} expected)")
    check(new != OLD, "a whole Quit left the file as it was")
    check_tallies_kept(OLD, new)
    old_count, new_count = outcomes.count("old"), outcomes.count("new")
    # The sweep starts before the game can react and ends after it has
    # ended, so both states must have been seen.
    check(old_count and new_count, f"the sweep saw only {'old' if old_count else 'new'} files")
    print(f"Quit took {statistics.median(quits) * 1000:.0f} ms (of {len(quits)}); "
          f"{MOMENTS} kills up to {delays[-1] * 1000:.0f} ms after Esc: {old_count} old, "
          f"{new_count} new, {leftovers} with a temporary file left")


def term_during_the_save(opts):
    # One crowd: a whole Quit measures the span, the others get their
    # SIGTERMs at moments swept over it.
    with Crowd(opts, AT_ONCE, OLD, "term") as crowd:
        crowd.start()
        first = crowd.runs[0]
        pressed = press_escape_now(first)
        check(first.finish() == 0, "a whole Quit did not end with status 0")
        span = (time.monotonic() - pressed) * MARGIN
        new = first.config_bytes()
        statuses = []
        for i, run in enumerate(crowd.runs[1:]):
            moment = press_escape_now(run) + span * i / (len(crowd.runs) - 2)
            left = moment - time.monotonic()
            if left > 0:
                time.sleep(left)
            for _ in range(2):
                try:
                    os.kill(run.proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            status = run.finish()
            statuses.append(status)
            check(status == 0 or ended_by(status, signal.SIGTERM),
                  f"SIGTERM {span * i / (len(crowd.runs) - 2) * 1000:.1f} ms after Esc ended the "
                  f"game with {describe_status(status)}")
            check(run.config_bytes() == new, "after SIGTERM the file is not the one a Quit writes")
        print(f"SIGTERM twice up to {span * 1000:.0f} ms after Esc: "
              f"{sum(1 for s in statuses if s != 0)} ended by it, {statuses.count(0)} after it")


def kill_after_the_announcement(opts):
    old = tally_file({**BOTH_COMPUTERS, "windowed": "1"})
    with RobustRun(opts, config_bytes=old) as run:
        run.start()
        run.wait_screen("menu")
        play_computer_games(run, 1, last_answer="o")
        time.sleep(1)
        status = kill_at(run, time.monotonic())
        check(status < 0, f"the game was not killed: {describe_status(status)}")
        run.check_sanitizers()
        check_tallies_kept(old, run.config_bytes(), raised=(b"CPUpoints", b"CPUloses"))


if __name__ == "__main__":
    sys.exit(main(screen=DISPLAY_SIZE, cases=[
        ("SIGKILL swept from Esc to the end: the old file or the new one", kill_sweep),
        ("SIGTERM twice while Quit saves: the new file, no crash", term_during_the_save),
        ("SIGKILL a second after the announcement: the result is kept", kill_after_the_announcement),
    ]))
