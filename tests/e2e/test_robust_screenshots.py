"""Screenshots in a hostile working directory.

- A working directory that takes no new files: F10 says the picture was not
  saved, and the game goes on; Quit says the settings cannot be saved there
  either and ends with status 1.
- A directory already holding screenshot0.bmp to screenshot999.bmp: the next
  picture is screenshot1000.bmp, and a thousand pictures in one run leave
  the game with no more open files than it had before the first.
"""

import os
import sys
import time


import tarnowen_e2e as e2e
from tarnowen_e2e import check, wait_for
from tarnowen_e2e.robust import RobustRun
from tarnowen_e2e.xdisplay import connection

SHOTS_BEFORE = 1000     # screenshot0.bmp .. screenshot999.bmp already there
SHOTS_IN_RUN = 1000
SAMPLE_EVERY = 100


def test_unwritable_directory(opts):
    with RobustRun(opts) as run:
        way = run.lock_dir()
        if way is None:
            # Root on a file system without the immutable attribute: the name
            # the game picks is a link into a missing directory instead, so
            # saving it fails the same way.
            os.symlink("no-such-directory/screenshot0.bmp", run.path("screenshot0.bmp"))
            way = "a dangling link"
        print(f"  working directory made unwritable by: {way}")
        run.start()
        run.wait_screen("menu")
        run.key("F10")
        alert = run.settle()
        check(run.has_text(alert, "Picture not saved", e2e.ALERT_BOX),
              "F10 in an unwritable directory did not say the picture was not saved")
        check(run.has_text(alert, "as screenshot0.bmp: ", e2e.ALERT_BOX),
              "the failure does not name the picture")
        check(not os.path.isfile(run.path("screenshot0.bmp")), "a picture was written after all")
        run.key("o")
        run.wait_screen("menu")
        # The game goes on: another screen opens and closes.
        run.click(*e2e.MENU_INSTRUCTIONS)
        run.wait_screen("instructions")
        run.key("Escape")
        run.wait_screen("menu")
        # The settings file beside the program cannot be replaced either
        # (no temporary file can be made there): Quit says so, then ends
        # with the failure status.
        run.key("Escape")
        told = run.settle()
        check(run.has_text(told, "Settings and tallies cannot be saved:", e2e.ALERT_BOX),
              f"Quit in an unwritable directory showed {run.describe(told)}")
        run.key("o")
        check(run.finish() == 1, "the game did not end with status 1 after the failed saves")


def shoot(run, x, raw_menu, name):
    """One F10 from the main menu: waits for the file and its alert, closes
    the alert with o and waits for the menu to be back as it was."""
    path = run.path(name)
    x.key("F10")
    wait_for(lambda: os.path.exists(path), 20, f"{name} to be written", 0.01)
    wait_for(lambda: menu_raw(x, run) not in (None, raw_menu), 20, f"the alert for {name}", 0.01)
    x.key("o")
    wait_for(lambda: menu_raw(x, run) == raw_menu, 20, f"the menu after {name}", 0.01)


def menu_raw(x, run):
    got = x.raw(run.win, e2e.SCREEN_W, e2e.SCREEN_H)
    return got and got[0]


def test_thousand_screenshots(opts):
    with RobustRun(opts) as run:
        for n in range(SHOTS_BEFORE):
            open(run.path(f"screenshot{n}.bmp"), "wb").close()
        run.start()
        run.wait_screen("menu")
        run.settle()
        x = connection()
        x.focus(run.win)
        raw_menu = menu_raw(x, run)
        fds_before = run.fds()
        counts = [len(fds_before)]
        started = time.monotonic()
        for i in range(SHOTS_IN_RUN):
            shoot(run, x, raw_menu, f"screenshot{SHOTS_BEFORE + i}.bmp")
            if (i + 1) % SAMPLE_EVERY == 0:
                counts.append(len(run.fds()))
        seconds = time.monotonic() - started
        fds_after = run.fds()
        print(f"  {SHOTS_IN_RUN} screenshots in {seconds:.1f} s; open descriptors every "
              f"{SAMPLE_EVERY}: {counts}")
        check(sorted(fds_after) == sorted(fds_before),
              f"open descriptors before {fds_before}, after {fds_after}")
        check(max(counts) == counts[0], f"open descriptors grew: {counts}")

        first = run.path(f"screenshot{SHOTS_BEFORE}.bmp")
        check(e2e.bmp_info(first) == (e2e.SCREEN_W, e2e.SCREEN_H, 8),
              f"screenshot{SHOTS_BEFORE}.bmp is {e2e.bmp_info(first)}")
        names = run.screenshot_files()
        check(len(names) == SHOTS_BEFORE + SHOTS_IN_RUN, f"{len(names)} screenshot files")
        sizes = {os.path.getsize(run.path(f"screenshot{SHOTS_BEFORE + i}.bmp"))
                 for i in range(SHOTS_IN_RUN)}
        check(len(sizes) == 1 and min(sizes) > 0, f"the new pictures have sizes {sizes}")
        run.key("Escape")
        check(run.finish() == 0, "the game did not end cleanly")


if __name__ == "__main__":
    sys.exit(e2e.main([
        ("an unwritable working directory", test_unwritable_directory),
        ("a thousand screenshots after a thousand", test_thousand_screenshots),
    ]))
