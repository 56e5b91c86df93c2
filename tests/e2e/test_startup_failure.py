"""Start-up with resources missing ends the program with a failure status and
a message naming the file; with everything in place the display opens at
320 by 200."""

import os
import shutil
import sys
import time

from tarnowen_e2e import (HOLD_SECONDS, WINDOW_NAME, GameRun, check, main, run_tool,
                          wait_for, window_geometry, windows_named)


def message_of(run):
    calls = run.xmessage_calls()
    check(len(calls) == 1, f"xmessage was called {len(calls)} times")
    return " ".join(calls[0])


def data_folder_missing(opts):
    with GameRun(opts, data=False) as run:
        run.start(wait_window=False)
        status = run.wait_exit(60)
        check(status != 0, f"without its data the game ended with status {status}")
        check("fonts.dat" in message_of(run), f"the message does not name fonts.dat: {message_of(run)!r}")


def one_file_missing(opts):
    for missing in ("wav/mine.wav", "bmps/water.bmp", "bmps/instructions.bmp"):
        with GameRun(opts) as run:
            os.remove(run.path(missing))
            run.start(wait_window=False)
            status = run.wait_exit(60)
            check(status != 0, f"without {missing} the game ended with status {status}")
            check(missing in message_of(run),
                  f"without {missing} the message says {message_of(run)!r}")


def children_of(pid):
    """(pid, command line) of the processes whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
            ppid = int(stat[stat.rindex(")") + 2:].split()[1])
            if ppid != pid:
                continue
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                found.append((int(entry), f.read().replace(b"\0", b" ").decode(errors="replace")))
        except (OSError, ValueError):
            continue
    return found


def real_message_waits_until_dismissed(opts):
    if not shutil.which("xmessage"):
        print("xmessage is not installed: the message goes to the terminal; nothing to dismiss")
        return
    with GameRun(opts, data=False, fake_xmessage=False) as run:
        run.start(wait_window=False)
        message_window = wait_for(
            lambda: [w for w in windows_named("xmessage") if w not in run.known_windows],
            20, "the message window")[0]
        shown = [cmd for _, cmd in children_of(run.proc.pid) if "xmessage" in cmd]
        check(shown and "fonts.dat" in shown[0], f"the message shown is {shown!r}")
        time.sleep(1)
        check(run.alive(), "the game did not wait for its message to be dismissed")

        # Its default button answers Return.
        run_tool(["xdotool", "mousemove", "--window", str(message_window), "5", "5"])
        run_tool(["xdotool", "windowfocus", "--sync", str(message_window)])
        run_tool(["xdotool", "keydown", "Return"])
        time.sleep(HOLD_SECONDS)
        run_tool(["xdotool", "keyup", "Return"])
        try:
            status = run.wait_exit(10)
        finally:
            for pid, cmd in children_of(run.proc.pid):
                if "xmessage" in cmd:
                    os.kill(pid, 9)
        check(status != 0, f"after the message the game ended with status {status}")


def display_opens_at_320_by_200(opts):
    with GameRun(opts) as run:
        run.start()
        named = [w for w in windows_named(WINDOW_NAME) if w not in run.known_windows]
        check(len(named) == 1, f"{len(named)} windows named {WINDOW_NAME}")
        check(window_geometry(named[0])[2:] == (320, 200),
              f"the window is {window_geometry(named[0])[2:]}")
        check(window_geometry(run.win)[2:] == (320, 200),
              f"the picture is {window_geometry(run.win)[2:]}")
        run.wait_screen("menu")
        check(run.xmessage_calls() == [], "a message was shown on a good start")
        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end with status 0")


if __name__ == "__main__":
    sys.exit(main([
        ("the data folder missing", data_folder_missing),
        ("a sound or picture missing", one_file_missing),
        ("the real xmessage waits until dismissed", real_message_waits_until_dismissed),
        ("the display opens at 320 by 200", display_opens_at_320_by_200),
    ]))
