"""The Debian package as a player gets it: built by scripts/build_deb.sh,
checked by lintian (no error), its contents where they belong, then
installed with apt-get, started from /tmp with a fresh HOME until its main
menu shows, and purged again, leaving nothing of it on the machine.

Installing needs root (or sudo without a password); without it that case
says so and passes, and so it does when a package named tarnowen is already
installed, which a test must not replace. Run once per test command (not
per build tree); the package is built in build-deb/:

    PYTHONPATH=tests/e2e python3 tests/package/test_deb.py --binary /usr/games/tarnowen --data data
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

from tarnowen_e2e import GameRun, check, main

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))

PACKAGE = "tarnowen"
GAME = "/usr/games/tarnowen"
ENGINE = "/usr/games/tarnowen-engine"
DATA = "/usr/share/tarnowen"


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)


def as_root(args):
    return args if os.geteuid() == 0 else ["sudo", "-n"] + args


BUILD = os.path.join(TOP, "build-deb")

_deb = []


def deb():
    """The package, built once."""
    if not _deb:
        got = run([os.path.join(TOP, "scripts", "build_deb.sh"), BUILD])
        check(got.returncode == 0, f"scripts/build_deb.sh failed:\n{got.stdout}")
        found = glob.glob(os.path.join(BUILD, f"{PACKAGE}_*_*.deb"))
        check(len(found) == 1, f"the build made {found}")
        _deb.append(found[0])
    return _deb[0]


def contents(path):
    """The package's paths (without the leading '.'), each with its mode
    string, from dpkg-deb --contents."""
    got = run(["dpkg-deb", "--contents", path])
    check(got.returncode == 0, got.stdout)
    entries = {}
    for line in got.stdout.splitlines():
        fields = line.split()
        name = fields[5].lstrip(".")
        entries[name.rstrip("/") or "/"] = fields[0]
    return entries


def expected_files():
    """Every file the package must hold: the game and the engine program, each data file of data/
    (the icons and the fonts' licence excepted), the menu entry, the icons,
    the manual pages, the copyright file and the changelog."""
    data = os.path.join(TOP, "data")
    files = [GAME, ENGINE, f"{DATA}/fonts.dat"]
    for sub in ("wav", "bmps"):
        files += [f"{DATA}/{sub}/{n}" for n in sorted(os.listdir(os.path.join(data, sub)))]
    files += ["/usr/share/applications/tarnowen.desktop",
              "/usr/share/man/man6/tarnowen.6.gz",
              "/usr/share/man/man6/tarnowen-engine.6.gz",
              "/usr/share/doc/tarnowen/copyright",
              "/usr/share/doc/tarnowen/changelog.gz"]
    files += [f"/usr/share/icons/hicolor/{n}x{n}/apps/tarnowen.png" for n in (16, 32, 48, 64)]
    return files


def lintian_reports_no_error(opts):
    got = run(["lintian", "--fail-on", "error", deb()])
    print(got.stdout.strip() or "lintian: nothing to report")
    check(got.returncode == 0, "lintian reports an error")


def contents_where_they_belong(opts):
    entries = contents(deb())
    missing = [f for f in expected_files() if f not in entries]
    check(not missing, f"the package lacks {missing}")
    for program in (GAME, ENGINE):
        check(entries[program].startswith("-rwxr-xr-x"), f"{program} is {entries[program]}")
    stray = [f for f, mode in entries.items()
             if not mode.startswith("d") and f not in expected_files()]
    check(not stray, f"the package also holds {stray}")

    with tempfile.TemporaryDirectory() as tree:
        got = run(["dpkg-deb", "-x", deb(), tree])
        check(got.returncode == 0, got.stdout)
        desktop = tree + "/usr/share/applications/tarnowen.desktop"
        got = run(["desktop-file-validate", desktop])
        check(got.returncode == 0 and not got.stdout.strip(),
              f"desktop-file-validate: {got.stdout}")
        with open(desktop) as f:
            entry = f.read()
        check(f"Exec={GAME}\n" in entry, f"the menu entry does not start {GAME}:\n{entry}")
        with open(tree + "/usr/share/doc/tarnowen/copyright") as f:
            check("Public domain font" in f.read(), "the copyright file does not name the fonts' licence")


def is_installed():
    got = run(["dpkg-query", "-W", "-f=${Status}", PACKAGE])
    return got.returncode == 0 and "installed" in got.stdout.split()


def may_install():
    if os.geteuid() == 0:
        return True
    return shutil.which("sudo") and run(["sudo", "-n", "true"]).returncode == 0


def installed_starts_and_purges(opts):
    if not may_install():
        print("not root and no sudo without a password: the package is not installed here")
        return
    if is_installed():
        print("a tarnowen package is already installed; it is left as it is")
        return
    listed = [f for f, mode in contents(deb()).items() if not mode.startswith("d")]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    got = run(as_root(["apt-get", "install", "-y", "-q", "./" + os.path.basename(deb())]),
              cwd=os.path.dirname(deb()), env=env)
    check(got.returncode == 0, f"apt-get install failed:\n{got.stdout}")
    try:
        check(is_installed(), "apt-get install left the package not installed")
        with tempfile.TemporaryDirectory(prefix="tarnowen-deb-home-") as home, \
                GameRun.installed_game(opts, GAME, "/tmp", home) as game:
            game.start()
            game.wait_screen("menu")
            game.key("Escape")
            check(game.wait_exit() == 0, "Esc on the main menu did not end with status 0")
            check(os.path.isfile(game.config_path), f"Quit wrote no {game.config_path}")
        got = subprocess.run([ENGINE], input="position b 0 0 " + "." * 256 + "\ngo\nquit\n",
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, cwd="/tmp")
        check(got.returncode == 0 and got.stdout.startswith("ok\nmove "),
              f"the installed {ENGINE} answered {got.stdout!r} (status {got.returncode})")
    finally:
        got = run(as_root(["apt-get", "purge", "-y", "-q", PACKAGE]), env=env)
    check(got.returncode == 0, f"apt-get purge failed:\n{got.stdout}")
    check(not is_installed(), "the package is still installed after purge")
    left = [f for f in listed if os.path.lexists(f)]
    check(not left, f"purge left {left}")
    check(not os.path.exists(DATA), f"purge left {DATA}")


if __name__ == "__main__":
    sys.exit(main([
        ("lintian reports no error", lintian_reports_no_error),
        ("the contents are where they belong", contents_where_they_belong),
        ("installed, started from /tmp to its main menu, purged", installed_starts_and_purges),
    ]))
