"""Names with a space and with "=" typed on the set-up screen are saved, and
their tallies, kept under escaped keys, survive a restart and count on."""

import sys

from tarnowen_e2e import (GameRun, LOGIN_BACK, LOGIN_PLAY, MENU_QUIT, MENU_START, check,
                          list_entry, main, parse_config)

NAMES = ("John Smith", "a=b")
KEYS = ("John%20Smith", "a%3Db")    # how the tallies file the two names


def set_names_by_typing(opts):
    """Gives the configuration a run saves after both names were typed."""
    with GameRun(opts) as run:
        run.start()
        run.wait_screen("menu")
        run.click(*MENU_START)
        run.wait_screen("login")
        run.retype_name(0, "Player1", NAMES[0])
        run.click(*list_entry(1, 0))
        run.retype_name(1, "CPU", NAMES[1])
        img = run.grab()
        check(run.name_ink(img, 0, NAMES[0]), f"the first box does not show {NAMES[0]!r}")
        check(run.name_ink(img, 1, NAMES[1]), f"the second box does not show {NAMES[1]!r}")
        run.click(*LOGIN_BACK)
        run.wait_screen("menu")
        run.click(*MENU_QUIT)
        check(run.wait_exit() == 0, "Quit Game did not end with status 0")
        startup = run.config()["startup"]
        check((startup["p1name"], startup["p2name"]) == NAMES, f"typed names saved as {startup}")
        with open(run.config_path) as f:
            return f.read()


def play_one_game(opts, config, tallies_before):
    """Both seats played by the computer under the typed names: the set-up
    screen is left by "Play >" without touching the lists, which keeps the
    names. Checks the panel shows the tallies so far, plays to the end and
    gives the saved configuration and the winner's seat."""
    with GameRun(opts, config=config) as run:
        run.start()
        run.wait_screen("menu")
        run.click(*MENU_START)
        img = run.wait_screen("login")
        for seat in (0, 1):
            check(run.name_ink(img, seat, NAMES[seat]), f"the set-up screen lost {NAMES[seat]!r}")
            check(run.list_selection(img, seat) == 1, f"seat {seat} is not the computer")
        run.click(*LOGIN_PLAY)
        img = run.wait_screen("game")
        ref = run.reference()
        for seat, name in enumerate(NAMES):
            wins, loses = tallies_before[seat]
            check(ref.panel_lines(img, name) == [seat], f"the panel does not show {name!r}")
            check(seat in ref.panel_lines(img, f"Wins: {wins}"),
                  f"the panel does not show {wins} wins for {name!r}")
            check(seat in ref.panel_lines(img, f"Loses: {loses}"),
                  f"the panel does not show {loses} losses for {name!r}")

        end = run.watch_game(list(NAMES))
        check(len(end.seats_at_26) == 1, f"26 mines shown for seats {end.seats_at_26}")
        winner = end.seats_at_26[0]
        check(end.winner == NAMES[winner],
              f"the announcement names {end.winner!r}, the panel's winner is {NAMES[winner]!r}")
        print(f"{end.winner} won after {end.seconds:.0f} s")
        run.key("o")
        run.wait_screen("menu")
        run.click(*MENU_QUIT)
        check(run.wait_exit() == 0, "Quit Game did not end with status 0")
        with open(run.config_path) as f:
            return f.read(), winner


def tallies_survive_restarts(opts):
    config = set_names_by_typing(opts)
    config = config.replace("p1type = 0", "p1type = 1").replace("p2type = 0", "p2type = 1")
    check(parse_config(config)["startup"]["p1type"] == "1" == parse_config(config)["startup"]["p2type"],
          "could not seat the computer under the typed names")

    tallies = [[0, 0], [0, 0]]
    for game in (1, 2):
        config, winner = play_one_game(opts, config, tallies)
        tallies[winner][0] += 1
        tallies[1 - winner][1] += 1
        scores = parse_config(config).get("scores", {})
        expected = {}
        for seat, key in enumerate(KEYS):
            wins, loses = tallies[seat]
            if wins:
                expected[key + "points"] = str(wins)
            if loses:
                expected[key + "loses"] = str(loses)
        check(scores == expected, f"after game {game} the tallies are {scores}, not {expected}")
        startup = parse_config(config)["startup"]
        check((startup["p1name"], startup["p2name"]) == NAMES, f"names saved as {startup}")


if __name__ == "__main__":
    sys.exit(main([("names with a space and \"=\" keep their tallies", tallies_survive_restarts)]))
