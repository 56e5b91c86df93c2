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

import sys

import tarnowen_e2e as e2e
from tarnowen_e2e.measuring import ProcessSamples, add_slack, run_script, script_options, verdict
from tarnowen_e2e.robust import RobustRun

# The picture each mode's button shows: the mode a click switches to.
OFFERED = {1: "fullscreen", 0: "window"}


def options():
    def own(p):
        p.add_argument("--switches", type=int, default=500, help="how many switches (default 500)")
        p.add_argument("--every", type=int, default=10, help="switches between samples")
        p.add_argument("--warmup", type=int, default=20,
                       help="switches before the memory is compared (default 20)")
        add_slack(p, "after the warm-up")
    return script_options(__doc__, own)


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
    with RobustRun(opts, config_bytes=b"[startup]\nwindowed = 1\n") as run:
        run.start()
        mode = 1
        menu_offering(run, mode)
        samples = ProcessSamples(run)
        _, _, rss0, fds0 = samples.take(0)
        print(f"after start-up: VmRSS {rss0} kB, {fds0} open descriptors", flush=True)
        for n in range(1, opts.switches + 1):
            run.click(*e2e.centre(e2e.MENU_WINDOWED_BOX))
            mode = 1 - mode
            menu_offering(run, mode)
            if n % opts.every == 0 or n == opts.switches:
                seconds, _, rss, fds = samples.take(n)
                print(f"{n} switches, {seconds:.0f} s: VmRSS {rss} kB, "
                      f"{fds} open descriptors", flush=True)
        run.key("Escape")
        status = run.finish()
        windowed = run.config().get("startup", {}).get("windowed")

    seconds, switches = samples.rows[-1][:2]
    print(f"\n{switches} switches in {seconds / 60:.1f} minutes "
          f"({seconds / max(1, switches):.2f} s each)")
    samples.report(f"after {opts.warmup} switches", opts.warmup)
    print(f"exit status {status}; windowed saved as {windowed}")

    faults = []
    if status != 0:
        faults.append(f"exit status {status}")
    if windowed != str(mode):
        faults.append(f"windowed saved as {windowed} in mode {mode}")
    return verdict(faults + samples.leaks(opts.warmup, opts.slack, "after the warm-up"))


def main():
    return run_script(options(), soak)


if __name__ == "__main__":
    sys.exit(main())
