"""The main menu's picture buttons: the sound button changes only its
picture and the setting; the display-mode button switches the mode, shows the
picture of the other mode, and switches back."""

import sys

from tarnowen_e2e import (GameRun, MENU_SOUND_BOX, MENU_START, MENU_WINDOWED_BOX,
                          centre, check, main)

SOUND_PICTURE_AT = (264, 164)      # 16 by 16 pictures centred on 24 by 24 buttons
WINDOWED_PICTURE_AT = (224, 164)


def sound_button(opts):
    with GameRun(opts) as run:
        run.start()
        before = run.wait_screen("menu")
        ref = run.reference()
        check(ref.sprite_at(before, "soundson", *SOUND_PICTURE_AT), "sound does not start on")
        expected = "soundson"
        for _ in range(3):
            run.click(*centre(MENU_SOUND_BOX))
            expected = "soundsoff" if expected == "soundson" else "soundson"
            img = run.settle()
            check(run.screen_name(img) == "menu", "the menu closed on the sound button")
            check(ref.sprite_at(img, expected, *SOUND_PICTURE_AT),
                  f"the sound button does not show {expected}")
            diff = img.differing(before, ignore=[MENU_SOUND_BOX])
            check(diff == 0, f"the sound button changed {diff} pixels outside itself")
        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end with status 0")
        check(run.config().get("startup", {}).get("sound") == "0",
              "three clicks did not save sound = 0")


def menu_offering(run, picture):
    """Waits for the menu with `picture` on its display-mode button: the
    button shows the mode that a click switches to."""
    run.wait_window()
    ref = run.reference()
    img = run.wait_screen("menu", also=lambda img: ref.sprite_at(img, picture, *WINDOWED_PICTURE_AT),
                          what=f"the menu offering {picture}")
    non_windowed = picture == "window"
    check(run.fills_display() == non_windowed,
          "the game " + ("does not fill" if non_windowed else "still fills") + " the display")
    return img


def display_mode_button(opts):
    with GameRun(opts) as run:
        run.start()
        menu_offering(run, "fullscreen")

        run.click(*centre(MENU_WINDOWED_BOX))
        menu_offering(run, "window")
        # Still the whole game: the menu leads on to the set-up screen and back.
        run.click(*MENU_START)
        run.wait_screen("login")
        run.key("Escape")
        run.wait_screen("menu")

        run.click(*centre(MENU_WINDOWED_BOX))
        menu_offering(run, "fullscreen")
        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end with status 0")
        check(run.config().get("startup", {}).get("windowed") == "1",
              "after switching back windowed was not saved as 1")


def display_mode_saved_when_quitting_switched(opts):
    with GameRun(opts) as run:
        run.start()
        run.wait_screen("menu")
        run.click(*centre(MENU_WINDOWED_BOX))
        menu_offering(run, "window")
        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end with status 0")
        check(run.config().get("startup", {}).get("windowed") == "0",
              "quitting in the non-windowed mode did not save windowed = 0")


if __name__ == "__main__":
    sys.exit(main([
        ("the sound button changes only its picture and the setting", sound_button),
        ("the display-mode button switches and switches back", display_mode_button),
        ("quitting after a switch saves the mode", display_mode_saved_when_quitting_switched),
    ]))
