"""Damaged and hostile configuration files.

For each file of the table the real game starts, shows the main menu with
its picture buttons standing for values in range, and quits on Esc with
status 0. The file it writes must hold every startup value in range (seats
and sound and display mode 0 or 1, names of at most 39 bytes, the computer's
pace from 1 to 100) and every
tally of the table's file that was valid; a second start from that file must
read and write it back without losing any of it. For three of the files both
seats are the computer and a whole game is played first: its result must be
recorded under CPUpoints and CPUloses.
"""

import random
import sys


import tarnowen_e2e as e2e
from tarnowen_e2e import check
from tarnowen_e2e.config import config_int, parse_config_bytes
from tarnowen_e2e.robust import RobustRun, check_all, run_parallel
from tarnowen_e2e.saving import give_a_sound_device

# Tallies most cases carry, to show that they survive the damage around them.
TALLIES = {b"Alicepoints": 3, b"Aliceloses": 4, b"Bobpoints": 12}
TALLY_LINES = b"".join(k + b" = " + str(v).encode() + b"\n" for k, v in TALLIES.items())
SCORES = b"[scores]\n" + TALLY_LINES
BOTH_CPU = b"p1type = 1\np2type = 1\np1name = CPU\np2name = CPU\ncpu_pace = 1\n"


class Case:
    def __init__(self, name, data, tallies=None, names=None, game=False, cpu_before=(0, 0)):
        self.name = name
        self.data = data
        self.tallies = TALLIES if tallies is None else tallies
        self.names = names              # (p1name, p2name) the game must keep, as bytes
        self.game = game                # both seats are the computer: play one game
        self.cpu_before = cpu_before    # CPUpoints, CPUloses before that game


def junk(size, seed):
    rng = random.Random(seed)
    return bytes(rng.randrange(256) for _ in range(size))


def many_keys(n):
    return {f"Player{i}points".encode(): i for i in range(n)}


def keys_lines(tallies):
    return b"".join(k + b" = " + str(v).encode() + b"\n" for k, v in tallies.items())


TEN_THOUSAND = many_keys(10000)

CASES = [
    # Three files on which two computers play a whole game first.
    Case("scores with 10,000 keys, both seats the computer",
         b"[startup]\n" + BOTH_CPU + b"\n[scores]\nCPUpoints = 5\nCPUloses = 7\n"
         + keys_lines(TEN_THOUSAND),
         tallies=TEN_THOUSAND, names=(b"CPU", b"CPU"), game=True, cpu_before=(5, 7)),
    Case("duplicate sections and keys, both seats the computer",
         b"[startup]\np1type = 1\np1name = CPU\np1type = 0\ncpu_pace = 1\n" + SCORES
         + b"Alicepoints = 99\n[startup]\np2type = 1\np2name = CPU\np1name = Eve\n"
         b"[scores]\nCPUloses = 2\nCPUpoints = 1\nAlicepoints = 98\n",
         names=(b"CPU", b"CPU"), game=True, cpu_before=(1, 2)),
    Case("sections with no blank line between them, both seats the computer",
         SCORES + b"[startup]\n" + BOTH_CPU + b"[other]\nkey = value\n",
         names=(b"CPU", b"CPU"), game=True, cpu_before=(0, 0)),

    Case("empty file", b"", tallies={}),
    Case("blank lines only", b"\n" * 100000, tallies={}),
    Case("binary junk", junk(65536, 1), tallies={}),
    Case("binary junk before the tallies", junk(65536, 2) + b"\n\n" + SCORES),
    Case("NUL bytes inside lines",
         b"[startup]\np1name = ab\x00cd\np2type = 1\x00 7\n" + SCORES + b"Zedpoints\x00 = 5\n"),
    Case("a 1 MB name", b"[startup]\np1name = " + b"x" * (1 << 20) + b"\n\n" + SCORES,
         names=(b"x" * 39, b"CPU")),
    Case("a 1 MB line of junk", b"y" * (1 << 20) + b"\n" + SCORES),
    Case("a 1 MB comment without a line end", SCORES + b"\n# " + b"c" * (1 << 20)),
    Case("p1type = 7", b"[startup]\np1type = 7\n\n" + SCORES),
    Case("p1type = -1", b"[startup]\np1type = -1\np2type = -1\n\n" + SCORES),
    Case("p1type = abc", b"[startup]\np1type = abc\np2type = xyz\n\n" + SCORES),
    Case("types beyond 32 bits",
         b"[startup]\np1type = 99999999999\np2type = 4294967297\nsound = 4294967296\n\n" + SCORES),
    Case("windowed = 99", b"[startup]\nwindowed = 99\n\n" + SCORES),
    Case("windowed = -7, sound = 2", b"[startup]\nwindowed = -7\nsound = 2\n\n" + SCORES),
    Case("windowed beyond 32 bits, sound = -1",
         b"[startup]\nwindowed = 99999999999999999999\nsound = -1\n\n" + SCORES),
    Case("hex and octal values",
         b"[startup]\np1type = 0x1\np2type = 010\nsound = 0x0\n\n[scores]\nAlicepoints = 0x3\n"
         b"Aliceloses = 04\nBobpoints = 12\n"),
    Case("names of 1,000 bytes",
         b"[startup]\np1name = " + b"n" * 1000 + b"\np2name = " + b"m" * 1000 + b"\n\n" + SCORES,
         names=(b"n" * 39, b"m" * 39)),
    Case("a name of 39 multi-byte characters",
         b"[startup]\np1name = " + "\u00e9".encode() * 39 + b"\n\n" + SCORES,
         names=("\u00e9".encode() * 19, b"CPU")),
    Case("names with invalid UTF-8",
         SCORES + b"\n[startup]\np1name = \xff\xfe\xc3(\x80abc\np2name = Ren\xe9\n"),
    # The library reads the file as UTF-8: a character cut short at a line's
    # end takes the next bytes, line break and all, so what follows is read
    # as part of the name. Nothing of it must upset the game.
    Case("names ending in half a character",
         b"[startup]\np1name = " + b"a" * 37 + b"\xe2\x82\np2name = \xfc\x80\n\n" + SCORES
         + b"\n[other]\nz = abc\xf0\n", tallies={}),
    Case("names with control characters",
         b"[startup]\np1name = a\x01\x02\x07\x08\x1b[0mb\x7f\np2name = \t\x0bz\x0c\n\n" + SCORES),
    Case("names with [, = and #",
         b"[startup]\np1name = [scores]\np2name = a=b#c[d\n\n" + SCORES,
         names=(b"[scores]", b"a=b#c[d")),
    Case("names that are comments or headers",
         b"[startup]\np1name = #nobody\np2name = [\n\n" + SCORES,
         names=(b"#nobody", b"[")),
    Case("empty names", b"[startup]\np1name =\np2name = \n\n" + SCORES),
    Case("a 1,000-byte section name and key",
         b"[" + b"s" * 1000 + b"]\n" + b"k" * 1000 + b" = 1\n\n" + SCORES
         + b"k" * 1000 + b"points = 5\n", tallies={**TALLIES, b"k" * 1000 + b"points": 5}),
    Case("tally keys with invalid UTF-8 and control characters",
         SCORES + b"\xff\xfepoints = 2\n\x01\x02loses = 3\n"),
    Case("broken headers", b"[\n]\n[startup\n[]\n[[startup]]\n\n" + SCORES),
    Case("lines without = and keys without names",
         b"[startup]\np1type\np2type 1 2\n= 5\n =\n===\n\n" + SCORES),
    Case("CRLF line ends", (b"[startup]\np1type = 1\nsound = 0\n\n" + SCORES).replace(b"\n", b"\r\n")),
    Case("a byte order mark", b"\xef\xbb\xbf[startup]\np1type = 1\n\n" + SCORES),
    Case("comments only", b"# settings\n" * 1000 + b"#[startup]\n#p1type = 7\n", tallies={}),
    Case("empty sections one after another", b"[startup]\n[scores]\n[startup]\n[scores]\n", tallies={}),
    Case("cpu_pace = -7", b"[startup]\ncpu_pace = -7\n\n" + SCORES),
    Case("cpu_pace beyond 32 bits", b"[startup]\ncpu_pace = 4294967297\n\n" + SCORES),
    Case("odd tally values", SCORES + b"Zedpoints = 99999999999\nZedloses = -5\nYanpoints = abc\n",
         tallies={**TALLIES, b"Zedloses": -5}),
]


# ----------------------------------------------------------------- checks

def startup_values(data):
    """The "startup" values a start would read from data."""
    startup = parse_config_bytes(data).get(b"startup", {})
    return {k: startup.get(k.encode(), b"") for k in e2e.STARTUP_KEYS}


def check_written(case, data, shown):
    """What the game wrote: every startup value in range and matching the
    main menu's pictures, the case's names, and its valid tallies."""
    values = startup_values(data)
    for key in ("p1type", "p2type", "sound", "windowed"):
        check(config_int(values[key]) in (0, 1),
              f"{key} written as {values[key][:60]!r}, not 0 or 1")
    scale = config_int(values["scale"])
    check(scale is not None and 0 <= scale <= 8,
          f"scale written as {values['scale'][:60]!r}, not 0 to 8")
    for key in ("p1name", "p2name"):
        check(len(values[key]) <= 39, f"{key} written with {len(values[key])} bytes")
    check(1 <= (config_int(values["cpu_pace"]) or 0) <= 100,
          f"cpu_pace written as {values['cpu_pace'][:60]!r}, not 1 to 100")
    check(config_int(values["sound"]) == shown["sound"],
          f"the sound button showed {shown['sound']} but sound = {values['sound']!r} was written")
    check(config_int(values["windowed"]) == shown["windowed"],
          f"the display-mode button showed {shown['windowed']} but windowed = "
          f"{values['windowed']!r} was written")
    if case.names:
        got = (values["p1name"], values["p2name"])
        check(got == case.names, f"names written as {got!r}, expected {case.names!r}")
    scores = parse_config_bytes(data).get(b"scores", {})
    lost = [k for k, v in case.tallies.items() if config_int(scores.get(k, b"")) != v]
    check(not lost, f"{len(lost)} tallies lost or changed, e.g. "
                    + ", ".join(f"{k[:40]!r}={scores.get(k)!r}" for k in lost[:3]))
    return values


def start_and_quit(opts, data, case, play=False):
    """One start from data: the main menu, a game between two computers when
    asked, Esc. Gives what the game wrote and what the menu showed."""
    with RobustRun(opts, config_bytes=data) as run:
        give_a_sound_device(run.home)
        run.start()
        img = run.wait_screen("menu", timeout=60)
        shown = {b: run.menu_button_picture(img, b) for b in ("windowed", "sound")}
        check(None not in shown.values(), f"the menu's picture buttons show {shown}")
        if play:
            play_cpu_game(run)
        run.key("Escape")
        status = run.finish()
        check(status == 0, f"the game ended with status {status} after Esc")
        return run.config_bytes(), shown


def play_cpu_game(run):
    run.new_game_from_menu()
    end = run.watch_game(["CPU"], timeout=400)
    run.key("o")
    run.wait_screen("menu", timeout=60)
    return end


def config_case(opts, case):
    written, shown = start_and_quit(opts, case.data, case, play=case.game)
    values = check_written(case, written, shown)
    if case.game:
        scores = parse_config_bytes(written).get(b"scores", {})
        got = (config_int(scores.get(b"CPUpoints", b"")), config_int(scores.get(b"CPUloses", b"")))
        want = (case.cpu_before[0] + 1, case.cpu_before[1] + 1)
        check(got == want, f"CPUpoints, CPUloses written as {got}, expected {want}")
        case = Case(case.name, b"", names=case.names, tallies={
            **case.tallies, b"CPUpoints": want[0], b"CPUloses": want[1]})

    # The next start reads that file: everything comes back unchanged.
    again, shown_again = start_and_quit(opts, written, case)
    check(shown_again == shown, f"the next start's menu showed {shown_again}, not {shown}")
    values_again = check_written(case, again, shown_again)
    check(values_again == values, f"the next start wrote {values_again}, not {values}")
    return f"sound {shown['sound']} windowed {shown['windowed']}"


def test_hostile_configurations(opts):
    jobs = [(case.name, config_case, (opts, case)) for case in CASES]
    check_all(run_parallel(jobs))


if __name__ == "__main__":
    sys.exit(e2e.main([("hostile configuration files", test_hostile_configurations)]))
