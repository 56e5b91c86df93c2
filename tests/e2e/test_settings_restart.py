"""Settings saved at Quit are what the next start reads: seat names and
types, sound, the display mode; stored values out of range come back in."""

import sys

from tarnowen_e2e import (GameRun, LOGIN_BACK, LOGIN_PLAY, MENU_SOUND_BOX, MENU_START,
                          centre, check, list_entry, main)
from tarnowen_e2e.saving import give_a_sound_device

SOUND_PICTURE_AT = (264, 164)      # 16 by 16 pictures centred on 24 by 24 buttons
WINDOWED_PICTURE_AT = (224, 164)


def choices_survive_a_restart(opts):
    with GameRun(opts) as run:
        give_a_sound_device(run.home)
        run.start()
        run.wait_screen("menu")
        run.click(*MENU_START)
        img = run.wait_screen("login")
        disabled_ink = run.name_ink(img, 1, "CPU")
        enabled_ink = run.name_ink(img, 0, "Player1")

        # Human on a seat that is a person already keeps its name.
        run.click(*list_entry(0, 0))
        check(run.name_ink(run.grab(), 0, "Player1") == enabled_ink,
              "choosing Human again changed the first seat's name")
        run.click(*list_entry(0, 1))
        run.click(*list_entry(1, 0))
        img = run.grab()
        check(run.name_ink(img, 1, "CPU") == enabled_ink,
              "choosing Human did not enable the second box with its name kept")
        run.retype_name(1, "CPU", "Bob")
        img = run.grab()
        check(run.name_ink(img, 1, "Bob") == enabled_ink, "the second box does not show Bob")
        check(run.name_ink(img, 0, "CPU") == disabled_ink, "the first box is not a disabled CPU")

        run.click(*LOGIN_BACK)
        run.wait_screen("menu")
        run.click(*centre(MENU_SOUND_BOX))
        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end with status 0")
        saved = run.config().get("startup", {})
        check(saved == {"windowed": "1", "sound": "0", "p1name": "CPU", "p2name": "Bob",
                        "p1type": "1", "p2type": "0", "cpu_pace": "1",
                        "relay": "", "scale": "1"},
              f"first run saved {saved}")
        with open(run.config_path) as f:
            config = f.read()

    with GameRun(opts, config=config) as run:
        give_a_sound_device(run.home)
        run.start()
        img = run.wait_screen("menu")
        ref = run.reference()
        check(ref.sprite_at(img, "soundsoff", *SOUND_PICTURE_AT),
              "the sound button does not show sound off after a restart")
        run.click(*MENU_START)
        img = run.wait_screen("login")
        check(run.name_ink(img, 0, "CPU") == disabled_ink,
              "after a restart the first seat is not a disabled CPU box")
        check(run.list_selection(img, 0) == 1, "after a restart the first list does not mark Cpu")
        check(run.name_ink(img, 1, "Bob") == enabled_ink,
              "after a restart the second box does not show Bob, enabled")
        check(run.list_selection(img, 1) == 0, "after a restart the second list does not mark Human")
        run.click(*LOGIN_PLAY)
        img = run.wait_screen("game")
        check(ref.panel_lines(img, "CPU") == [0] and ref.panel_lines(img, "Bob") == [1],
              "the game's panel does not name CPU and Bob")
        run.key("Escape")
        run.wait_screen("menu")
        run.key("Escape")
        check(run.wait_exit() == 0, "second run did not end with status 0")
        again = run.config().get("startup", {})
        check(again == saved, f"second run saved {again}, not {saved}")


def name_box_takes_39_characters(opts):
    typed = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHI"     # 45 characters
    with GameRun(opts) as run:
        give_a_sound_device(run.home)
        run.start()
        run.wait_screen("menu")
        run.click(*MENU_START)
        run.wait_screen("login")
        run.retype_name(0, "Player1", typed)
        run.key("Escape")
        run.wait_screen("menu")
        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end with status 0")
        saved = run.config().get("startup", {}).get("p1name")
        check(saved == typed[:39], f"45 typed characters were saved as {saved!r}")


def stored_values_come_back_in_range(opts):
    long_name = "abcdefghijklmnopqrstuvwxyz" * 2 + "ABCDEFGH"     # 60 letters
    config = ("[startup]\n"
              "windowed = 7\n"
              "sound = 3\n"
              f"p2name = {long_name}\n"
              "p1type = 5\n"
              "p2type = -2\n"
              "cpu_pace = 1000\n")
    with GameRun(opts, config=config) as run:
        give_a_sound_device(run.home)
        run.start()
        img = run.wait_screen("menu")
        check(run.reference().sprite_at(img, "fullscreen", *WINDOWED_PICTURE_AT),
              "a stored windowed of 7 did not open a window")
        check(run.reference().sprite_at(img, "soundson", *SOUND_PICTURE_AT),
              "a stored sound of 3 does not show sound on")
        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end with status 0")
        saved = run.config().get("startup", {})
        check(saved.get("windowed") == "1", f"windowed saved as {saved.get('windowed')}")
        check(saved.get("sound") == "1", f"sound saved as {saved.get('sound')}")
        check(saved.get("p2name") == long_name[:39],
              f"a 60-letter name came back as {saved.get('p2name')!r}")
        check(saved.get("p1type") in ("0", "1") and saved.get("p2type") in ("0", "1"),
              f"seat types saved as {saved.get('p1type')} and {saved.get('p2type')}")
        check(saved.get("cpu_pace") == "100", f"a pace of 1000 saved as {saved.get('cpu_pace')}")


def stored_non_windowed_mode_is_tried_first(opts):
    with GameRun(opts, config="[startup]\nwindowed = 0\n") as run:
        run.start()
        img = run.wait_screen("menu")
        # The display-mode button shows the mode a click switches to.
        check(run.reference().sprite_at(img, "window", *WINDOWED_PICTURE_AT),
              "with windowed = 0 stored the game did not open the non-windowed mode")
        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end with status 0")
        check(run.config().get("startup", {}).get("windowed") == "0",
              "the non-windowed mode was not saved as windowed = 0")


if __name__ == "__main__":
    sys.exit(main([
        ("set-up choices and sound survive a restart", choices_survive_a_restart),
        ("a name box takes at most 39 characters", name_box_takes_39_characters),
        ("stored values come back in range", stored_values_come_back_in_range),
        ("a stored windowed = 0 opens the non-windowed mode", stored_non_windowed_mode_is_tried_first),
    ]))
