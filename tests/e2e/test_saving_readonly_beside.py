"""A settings file beside the game that cannot be written is still the one
the game uses: a copy of the game whose allegro.cfg (holding "Alice" with 7
wins) is read-only, and one on read-only media, where the file and its
whole folder take no writes. The set-up screen and the panel show Alice and
her tallies; Quit says the settings cannot be saved, with the file's name
and the system's reason, and ends with status 1; the file stays byte for
byte, and no per-user file is made in its place.

Each way of sealing is tried in turn until one holds for this user: the
file's or folder's mode (enough unless root), the immutable attribute
(chattr +i), a read-only bind mount of the file or folder on itself (root).
A machine where none holds skips that case, saying why.
"""

import os
import subprocess
import sys

from tarnowen_e2e import (ALERT_BOX, LOGIN_PLAY, MENU_START, check, main)
from tarnowen_e2e.robust import RobustRun, check_all, run_parallel

NOT_SAVED = "Settings and tallies cannot be saved:"
ALICE_FILE = (b"# Alice's copy of the game\n[startup]\np1name = Alice\np2name = CPU\n"
              b"p1type = 0\np2type = 1\ncpu_pace = 1\nscale = 1\n\n"
              b"[scores]\nAlicepoints = 7\nAliceloses = 2\n")


class Skipped(Exception):
    pass


def sh(*args):
    r = subprocess.run(list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return r.returncode, r.stdout.strip()


def refuses_writes(path):
    """True when `path` (a file or a folder) takes no writes from us now."""
    if os.path.isdir(path):
        probe = os.path.join(path, ".probe-write")
        try:
            with open(probe, "wb"):
                pass
        except OSError:
            return True
        os.unlink(probe)
        return False
    try:
        with open(path, "r+b"):
            return False
    except OSError:
        return True


class Seal:
    """Makes a file or a folder refuse writes in the first way that holds."""

    def __init__(self, path):
        self.path = path
        self.undo = []
        self.way = None

    def close(self):
        for args in reversed(self.undo):
            sh(*args)
        self.undo = []

    def seal(self):
        old_mode = os.stat(self.path).st_mode & 0o7777
        os.chmod(self.path, 0o555 if os.path.isdir(self.path) else 0o444)
        self.undo.append(("chmod", oct(old_mode)[2:], self.path))
        if refuses_writes(self.path):
            self.way = "mode"
            return self.way
        rc, out = sh("chattr", "+i", self.path)
        if rc == 0:
            self.undo.append(("chattr", "-i", self.path))
            if refuses_writes(self.path):
                self.way = "immutable"
                return self.way
        rc2, out2 = sh("mount", "--bind", self.path, self.path)
        if rc2 == 0:
            self.undo.append(("umount", "-l", self.path))
            rc2, out2 = sh("mount", "-o", "remount,bind,ro", self.path)
            if rc2 == 0 and refuses_writes(self.path):
                self.way = "read-only mount"
                return self.way
        self.close()
        raise Skipped(f"neither its mode, chattr +i ({out}) nor a read-only bind mount ({out2}) "
                      f"kept {self.path} from being written")


def shows_alice(run):
    run.click(*MENU_START)
    img = run.wait_screen("login")
    check(run.name_ink(img, 0, "Alice"), f"the set-up screen does not show Alice: {run.describe(img)}")
    run.click(*LOGIN_PLAY)
    img = run.wait_screen("game")
    ref = run.reference()
    check(0 in ref.panel_lines(img, "Alice"), f"the panel does not show Alice: {run.describe(img)}")
    check(0 in ref.panel_lines(img, "Wins: 7"), f"the panel does not show her 7 wins: {run.describe(img)}")
    check(0 in ref.panel_lines(img, "Loses: 2"), f"the panel does not show her 2 losses: {run.describe(img)}")


def kept_and_told(opts, what):
    with RobustRun(opts, config_bytes=ALICE_FILE, default_startup=False) as run:
        settings = run.config_path
        # A folder that takes nothing, as a copy on read-only media: the file
        # in it cannot be written either.
        seals = [Seal(settings)] + ([Seal(run.dir)] if what == "folder" else [])
        try:
            try:
                way = " and ".join(seal.seal() for seal in seals)
            except Skipped as e:
                return f"skipped: {e}"
            run.start()
            run.wait_screen("menu")
            shows_alice(run)
            run.key("Escape")                # leaves the game unfinished: nothing recorded
            run.wait_screen("menu")
            run.key("Escape")
            img = run.settle()
            check(run.has_text(img, NOT_SAVED, ALERT_BOX), f"Quit showed {run.describe(img)}")
            check(run.has_text(img, "allegro.cfg:", ALERT_BOX),
                  f"Quit did not name allegro.cfg: {run.describe(img)}")
            run.key("o")
            status = run.finish()
            check(status == 1, f"Quit after a failed save ended with status {status}, not 1")
            with open(settings, "rb") as f:
                check(f.read() == ALICE_FILE, "the settings file was changed")
            per_user = os.path.join(run.home, ".config", "tarnowen", "tarnowen.cfg")
            check(not os.path.exists(per_user), "a per-user settings file was made instead")
            check("allegro.cfg" in run.stderr_text(), "stderr does not name the file")
            return f"sealed by its {way}"
        finally:
            for seal in reversed(seals):
                seal.close()


def readonly_file_and_folder(opts):
    results = run_parallel([("a read-only allegro.cfg", kept_and_told, (opts, "file")),
                            ("a read-only folder holding allegro.cfg", kept_and_told, (opts, "folder"))])
    check_all(results)


if __name__ == "__main__":
    sys.exit(main([("an unwritable allegro.cfg beside the game is used, and Quit says it "
                    "cannot be saved", readonly_file_and_folder)]))
