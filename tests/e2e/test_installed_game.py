"""The game installed with `cmake --install` into a prefix of its own and
started the way a player starts an installed game: from folders that hold
none of its files, with a HOME of its own.

The build tree is configured for that prefix (the game is built knowing
its data folder), with the options of the tree under test. One HOME serves
three starts from three folders: a first start that makes the per-user
settings file, a computer-against-computer game to its end at a quick pace,
and a start that shows the tallies. Nothing may be written beside the
executable or into the data folder. With the data folder taken away the
start-up message names fonts.dat and every folder tried, and the status is
a failure; with no settings file possible, Quit says so.
"""

import atexit
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

from tarnowen_e2e import (GameRun, LOGIN_PLAY, MENU_QUIT, MENU_START, check, list_entry,
                          main, parse_config)

QUICK_PACE = 5            # per cent of the computer's normal waits
# Compilers for the prefix's build: a few, so the tests that time the
# computer's moves beside this one keep their cores.
BUILD_JOBS = min(4, os.cpu_count() or 1)


def cache_value(build, name):
    """A variable of a build tree's CMakeCache.txt, or None."""
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            m = re.match(rf"{name}:[A-Z]+=(.*)$", line.rstrip("\n"))
            if m:
                return m.group(1)
    return None


class Installed:
    """The game configured, built and installed into a temporary prefix."""

    def __init__(self, opts):
        build_under_test = os.path.dirname(os.path.abspath(opts.tools))
        source = cache_value(build_under_test, "CMAKE_HOME_DIRECTORY")
        self.tmp = tempfile.mkdtemp(prefix="tarnowen-install-")
        self.prefix = os.path.join(self.tmp, "prefix")
        build = os.path.join(self.tmp, "build")
        same = [f"-D{name}={cache_value(build_under_test, name)}"
                for name in ("CMAKE_BUILD_TYPE", "TARNOWEN_SANITIZE")
                if cache_value(build_under_test, name) is not None]
        cmake = cache_value(build_under_test, "CMAKE_COMMAND") or "cmake"
        for step in ([cmake, "-S", source, "-B", build, f"-DCMAKE_INSTALL_PREFIX={self.prefix}",
                      "-DBUILD_TESTING=OFF"] + same,
                     [cmake, "--build", build, "-j", str(BUILD_JOBS),
                      "--target", "tarnowen", "tarnowen-engine", "packaging_docs"],
                     [cmake, "--install", build]):
            done = subprocess.run(step, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            check(done.returncode == 0, f"{' '.join(step)} failed:\n{done.stdout[-3000:]}")
        self.program = os.path.join(self.prefix, "bin", "tarnowen")
        self.data = os.path.join(self.prefix, "share", "tarnowen")

    def files(self):
        """Every path under the prefix with its size and time of change."""
        seen = {}
        for folder, dirs, names in os.walk(self.prefix):
            for n in dirs + names:
                p = os.path.join(folder, n)
                st = os.lstat(p)
                seen[p] = (st.st_size, st.st_mtime_ns)
        return seen

    def close(self):
        shutil.rmtree(self.tmp, ignore_errors=True)


_installed = []


def installed(opts):
    """The one installation every case of this file uses; the last case
    takes its data away."""
    if not _installed:
        _installed.append(Installed(opts))
        atexit.register(_installed[0].close)
    return _installed[0]


def folder_in(parent, name):
    path = os.path.join(parent, name)
    os.makedirs(path)
    return path


def play_to_the_end_and_keep_the_tallies(opts):
    game = installed(opts)
    installed_files = game.files()
    home = folder_in(game.tmp, "home")
    per_user = os.path.join(home, ".config", "tarnowen")
    settings = os.path.join(per_user, "tarnowen.cfg")

    # A first start makes the player's own settings folder, private.
    with GameRun.installed_game(opts, game.program, folder_in(game.tmp, "letters"), home) as run:
        run.start()
        run.wait_screen("menu")
        mode = stat.S_IMODE(os.stat(per_user).st_mode)
        check(mode == 0o700, f"{per_user} has mode {mode:o}")
        run.click(*MENU_QUIT)
        check(run.wait_exit() == 0, "Quit Game did not end with status 0")
    check(os.path.isfile(settings), f"Quit wrote no {settings}")
    # As a player could, by hand: the computers quicker.
    with open(settings) as f:
        text = f.read()
    check("[startup]\n" in text, f"{settings} has no [startup] section:\n{text}")
    with open(settings, "w") as f:
        f.write(text.replace("[startup]\n", f"[startup]\ncpu_pace = {QUICK_PACE}\n", 1))

    # Two computers play to the end, started from another folder.
    with GameRun.installed_game(opts, game.program, folder_in(game.tmp, "photos"), home) as run:
        run.start()
        run.wait_screen("menu")
        run.click(*MENU_START)
        run.wait_screen("login")
        run.click(*list_entry(0, 1))
        run.click(*list_entry(1, 1))
        run.click(*LOGIN_PLAY)
        run.wait_screen("game")
        end = run.watch_game(["CPU"])
        check(len(end.seats_at_26) == 1, f"seats {end.seats_at_26} show 26 mines at the end")
        run.key("o")
        run.wait_screen("menu")
        run.click(*MENU_QUIT)
        check(run.wait_exit() == 0, "Quit Game did not end with status 0")
    with open(settings, "rb") as f:
        scores = parse_config(f.read()).get("scores", {})
    check(scores == {"CPUpoints": "1", "CPUloses": "1"}, f"{settings} holds the tallies {scores}")

    # A third start from yet another folder shows them on the panel.
    with GameRun.installed_game(opts, game.program, folder_in(game.tmp, "music"), home) as run:
        run.start()
        run.wait_screen("menu")
        img = run.new_game_from_menu()
        ref = run.reference()
        check(ref.panel_lines(img, "Wins: 1") == [0, 1] and ref.panel_lines(img, "Loses: 1") == [0, 1],
              "the panel does not show one win and one loss for CPU on both seats")
        run.kill()

    changed = {p for p, v in game.files().items() if installed_files.get(p) != v}
    check(not changed, f"the game wrote into its installed folders: {sorted(changed)}")
    check(sorted(os.listdir(home)) == [".config"], f"HOME holds {os.listdir(home)}")
    # Beside the file only the lock every save takes.
    check(sorted(os.listdir(per_user)) == ["tarnowen.cfg", "tarnowen.cfg.lock"],
          f"{per_user} holds {os.listdir(per_user)}")


def no_data_and_no_settings_folder(opts):
    game = installed(opts)
    # No settings file possible: ~/.config is a file, so no folder can
    # be made in it, even by root. Quit says so.
    home = folder_in(game.tmp, "home-config-a-file")
    with open(os.path.join(home, ".config"), "w") as f:
        f.write("not a folder\n")
    with GameRun.installed_game(opts, game.program, folder_in(game.tmp, "drafts"), home) as run:
        run.start()
        run.wait_screen("menu")
        run.click(*MENU_QUIT)
        img = run.settle()
        check(run.has_text(img, "Settings and tallies cannot be saved:"),
              f"Quit showed {run.describe(img)}")
        check(run.has_text(img, "tarnowen.cfg: Not a directory"), f"Quit showed {run.describe(img)}")
        run.key("o")
        check(run.wait_exit() == 1, "after the alert Quit did not end with the failure status 1")

    # The data folder taken away: the message names fonts.dat and each
    # folder looked in.
    shutil.rmtree(game.data)
    workdir = folder_in(game.tmp, "videos")
    with GameRun.installed_game(opts, game.program, workdir, folder_in(game.tmp, "home-no-data")) as run:
        run.start(wait_window=False)
        status = run.wait_exit()
        check(status != 0, f"without its data the game ended with status {status}")
        calls = run.xmessage_calls()
        check(len(calls) == 1, f"xmessage was called {len(calls)} times")
        message = " ".join(calls[0])
        for named in ("fonts.dat", workdir, os.path.dirname(game.program), game.data):
            check(named in message, f"the message does not name {named}: {message!r}")


if __name__ == "__main__":
    sys.exit(main([
        ("installed: a computer game from an unrelated folder, the tallies kept per user",
         play_to_the_end_and_keep_the_tallies),
        ("installed: no settings folder possible, then no data", no_data_and_no_settings_folder),
    ]))
