"""A settings file that cannot be written: on a full disk (a tmpfs filled to
the last page) and made immutable (chattr +i, or a read-only bind mount of
the file where that is refused). At the end of a game and again at Quit the
game says so, with the file's name and the system's reason; the game goes on
after the first, Quit ends with a failure status after the second, and the
old file stays byte for byte as it was.

The settings file is ~/.allegrorc (the library's own choice once it exists),
so the disk that fills is a HOME of its own. A machine that refuses the
mount or both ways of making a file immutable skips that case, saying why.
"""

import errno
import os
import subprocess
import sys

from tarnowen_e2e import ALERT_BOX, check, main
from tarnowen_e2e.robust import RobustRun, check_all, run_parallel
from tarnowen_e2e.saving import BOTH_COMPUTERS, play_computer_games, tally_file

HOME_FILE = ".allegrorc"
TMPFS_BYTES = 128 * 1024      # the file, the lock, and a filler taking the rest
NOT_SAVED = "Settings and tallies cannot be saved:"


class Skipped(Exception):
    pass


def sh(*args):
    r = subprocess.run(list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return r.returncode, r.stdout.strip()


class FullDisk:
    """HOME on a tmpfs with no page left once the settings file is there."""
    reason = errno.ENOSPC

    def __init__(self, home):
        self.home = home
        rc, out = sh("mount", "-t", "tmpfs", "-o", f"size={TMPFS_BYTES},mode=0755", "tmpfs", home)
        if rc != 0:
            raise Skipped(f"mounting a tmpfs was refused: {out}")

    def seal(self, settings):
        try:
            with open(os.path.join(self.home, "filler"), "wb", buffering=0) as f:
                while True:
                    f.write(b"\0" * 4096)
        except OSError as e:
            check(e.errno == errno.ENOSPC, f"filling the tmpfs: {e}")

    def close(self):
        sh("umount", "-l", self.home)


class ImmutableFile:
    """The settings file made immutable, or else mounted read-only on itself."""

    def __init__(self, home):
        self.home = home
        self.undo = []

    def seal(self, settings):
        rc, out = sh("chattr", "+i", settings)
        if rc == 0:
            self.reason = errno.EPERM
            self.undo = [("chattr", "-i", settings)]
            return
        rc2, out2 = sh("mount", "--bind", settings, settings)
        if rc2 == 0:
            self.undo = [("umount", "-l", settings)]
            rc2, out2 = sh("mount", "-o", "remount,bind,ro", settings)
        if rc2 != 0:
            raise Skipped(f"chattr +i was refused ({out}), and so was a read-only bind mount ({out2})")
        self.reason = errno.EROFS      # the file, opened for writing, is on a read-only mount

    def close(self):
        for args in self.undo:
            sh(*args)


def check_told(run, reason, when):
    img = run.settle()
    check(run.has_text(img, NOT_SAVED, ALERT_BOX), f"{when} showed {run.describe(img)}")
    why = f"{HOME_FILE}: {os.strerror(reason)}"
    check(run.has_text(img, why, ALERT_BOX), f"{when} did not say {why!r}: {run.describe(img)}")


def unwritable(opts, kind):
    old = tally_file({**BOTH_COMPUTERS, "windowed": "1"})
    # No file beside the program, where the harness would put its defaults.
    with RobustRun(opts, default_startup=False) as run:
        try:
            breaker = kind(run.home)
        except Skipped as e:
            return f"skipped: {e}"
        try:
            settings = os.path.join(run.home, HOME_FILE)
            with open(settings, "wb") as f:
                f.write(old)
            try:
                breaker.seal(settings)
            except Skipped as e:
                return f"skipped: {e}"
            run.start()
            run.wait_screen("menu")
            play_computer_games(run, 1, last_answer="o")
            check_told(run, breaker.reason, "the end of a game")
            run.key("o")
            run.wait_screen("menu")          # the game goes on
            run.key("Escape")
            check_told(run, breaker.reason, "Quit")
            run.key("o")
            status = run.finish()
            check(status == 1, f"Quit after a failed save ended with status {status}, not 1")
            with open(settings, "rb") as f:
                check(f.read() == old, "the old settings file was changed")
            check(not os.path.exists(settings + ".new"), "a temporary file was left")
            return os.strerror(breaker.reason)
        finally:
            breaker.close()


def unwritable_files(opts):
    results = run_parallel([("a full disk", unwritable, (opts, FullDisk)),
                            ("an immutable file", unwritable, (opts, ImmutableFile))])
    check_all(results)


if __name__ == "__main__":
    sys.exit(main([("a full disk and an immutable file: told, old file kept", unwritable_files)]))
