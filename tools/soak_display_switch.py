#!/usr/bin/env python3
"""Soak: the main menu's display-mode button, clicked again and again.

Runs the real game on an X server of its own (a private Xvfb unless
--display is given) and switches between the window and the non-windowed
mode --switches times, waiting each time for the menu to come back showing
the other mode's picture. Samples the game's resident memory (VmRSS) and
open descriptors after every --every switches and prints their first, last
and highest values. Ends with status 1 when the game died, did not quit
cleanly, or the descriptors or (past the first --warmup switches, beyond
--slack kB) the memory grew.

    PYTHONPATH=tests/e2e python3 tools/soak_display_switch.py --switches 500
"""

import argparse
import os
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

import tarnowen_e2e as e2e
from tarnowen_e2e.robust import RobustRun
from tarnowen_e2e.xdisplay import on_display

# The picture each mode's button shows: the mode a click switches to.
OFFERED = {1: "fullscreen", 0: "window"}


def options():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--binary", default=os.path.join(TOP, "build", "tarnowen", "tarnowen"))
    p.add_argument("--data", default=os.path.join(TOP, "data"))
    p.add_argument("--switches", type=int, default=500, help="how many switches (default 500)")
    p.add_argument("--every", type=int, default=10, help="switches between samples")
    p.add_argument("--warmup", type=int, default=20,
                   help="switches before the memory is compared (default 20)")
    p.add_argument("--slack", type=int, default=512,
                   help="kB the memory may rise after the warm-up (default 512)")
    p.add_argument("--display", help="use this X display instead of a private Xvfb")
    p.add_argument("--tools")
    return p.parse_args()


def menu_offering(run, mode):
    """Waits for the menu of the given mode (1 windowed, 0 not): the
    window the library draws in changes with the mode."""
    run.wait_window()
    ref = run.reference()
    picture = OFFERED[mode]
    box = e2e.MENU_WINDOWED_BOX
    spr = ref.sprites[picture]
    at = (box[0] + box[2] // 2 - spr.width // 2, box[1] + box[3] // 2 - spr.height // 2)
    run.wait_screen("menu", timeout=20, also=lambda img: ref.sprite_at(img, picture, *at),
                    what=f"the menu offering {picture}")


def soak(opts):
    rows = []       # (switches, seconds, rss kB, open descriptors)
    with RobustRun(opts, config_bytes=b"[startup]\nwindowed = 1\n") as run:
        run.start()
        mode = 1
        menu_offering(run, mode)
        started = time.monotonic()
        rows.append((0, 0.0, run.rss_kb(), len(run.fds())))
        print(f"after start-up: VmRSS {rows[0][2]} kB, {rows[0][3]} open descriptors", flush=True)
        for n in range(1, opts.switches + 1):
            run.click(*e2e.centre(e2e.MENU_WINDOWED_BOX))
            mode = 1 - mode
            menu_offering(run, mode)
            if n % opts.every == 0 or n == opts.switches:
                rows.append((n, time.monotonic() - started, run.rss_kb(), len(run.fds())))
                print(f"{n} switches, {rows[-1][1]:.0f} s: VmRSS {rows[-1][2]} kB, "
                      f"{rows[-1][3]} open descriptors", flush=True)
        run.key("Escape")
        status = run.finish()
        windowed = run.config().get("startup", {}).get("windowed")

    rss = [r[2] for r in rows]
    fds = [r[3] for r in rows]
    warm = next((r[2] for r in rows if r[0] >= opts.warmup), rss[0])
    print(f"\n{rows[-1][0]} switches in {rows[-1][1] / 60:.1f} minutes "
          f"({rows[-1][1] / max(1, rows[-1][0]):.2f} s each)")
    print(f"VmRSS kB: first {rss[0]}, after {opts.warmup} switches {warm}, last {rss[-1]}, "
          f"highest {max(rss)}")
    print(f"open descriptors: first {fds[0]}, last {fds[-1]}, highest {max(fds)}")
    print(f"exit status {status}; windowed saved as {windowed}")

    faults = []
    if status != 0:
        faults.append(f"exit status {status}")
    if windowed != str(mode):
        faults.append(f"windowed saved as {windowed} in mode {mode}")
    if max(fds) > fds[0]:
        faults.append("open descriptors grew")
    if rss[-1] > warm + opts.slack:
        faults.append(f"VmRSS grew by {rss[-1] - warm} kB after the warm-up")
    for f in faults:
        print("FAULT: " + f)
    return 1 if faults else 0


def main():
    opts = options()
    return on_display(opts.display, lambda: soak(opts))


if __name__ == "__main__":
    sys.exit(main())
