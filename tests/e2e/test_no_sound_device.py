"""A machine without a sound device: the sound library's complaints stay
off standard error, where one line says that the game plays without sound;
the sound button is drawn greyed, and the stored setting is kept for a
machine that has sound."""

import os
import sys

from tarnowen_e2e import GameRun, MENU_SOUND_BOX, MENU_WINDOWED_BOX, check, main

SOUND_PICTURE_AT = (264, 164)      # 16 by 16 pictures centred on 24 by 24 buttons


def no_sound_device():
    """Points ALSA at a sound card that no machine has, so no device is
    found whatever the machine has; the game's runs inherit the
    environment."""
    os.environ["ALSA_CARD"] = "tarnowen-no-such-card"


def stderr_lines(run):
    with open(run.stderr_path, errors="replace") as f:
        return [line for line in f.read().splitlines() if line.strip()]


def face(img, box):
    """The button's face around its picture: its top three rows."""
    x, y, w, _ = box
    return [img.pixels[y + j][x + i] for j in range(1, 4) for i in range(1, w - 1)]


def silent_start(opts):
    no_sound_device()
    for stored, picture in (("1", "soundson"), ("0", "soundsoff")):
        with GameRun(opts, startup={"sound": stored}) as run:
            run.start()
            img = run.wait_screen("menu")
            ref = run.reference()
            lines = stderr_lines(run)
            check(len(lines) == 1 and "no sound device" in lines[0],
                  f"standard error holds {len(lines)} lines, not one saying there is no "
                  f"sound device: {lines!r}")
            check(ref.sprite_at(img, picture, *SOUND_PICTURE_AT),
                  f"with sound stored as {stored} the button does not show {picture}")
            # The display-mode button beside it is the same button, not greyed.
            check(face(img, MENU_SOUND_BOX) != face(img, MENU_WINDOWED_BOX),
                  "the sound button is drawn like the display-mode button, not greyed")
            run.key("Escape")
            check(run.wait_exit() == 0, "Esc on the menu did not end with status 0")
            saved = run.config().get("startup", {}).get("sound")
            check(saved == stored, f"sound stored as {stored} was saved as {saved!r}")


if __name__ == "__main__":
    sys.exit(main([
        ("no sound device: one line on stderr, the sound button greyed, the setting kept",
         silent_start),
    ]))
