"""F10 on every screen saves the screen as the first free screenshotN.bmp,
says so in an alert, and the screen goes on after "&Ok"."""

import sys

from tarnowen_e2e import (ALERT_BOX, BOARD_X, BOARD_Y, TILE, GameRun, LOGIN_NAME_BOX,
                          MENU_INSTRUCTIONS, MENU_START, bmp_info, check,
                          main, tile_centre, wait_for)

PLACEHOLDER = b"someone else's file, not a picture"


def shoot(run, name, dismiss_key, ignore=()):
    """F10 on the current screen: the file `name` holds exactly what the
    screen showed, the alert names it, and after dismissing the alert the
    screen is back as it was."""
    before = run.grab()
    picture, shown = run.f10(name)
    check(bmp_info(run.path(name)) == (320, 200, 8), f"{name} is not an 8-bit 320x200 BMP")
    diff = picture.differing(before, ignore=ignore)
    check(diff == 0, f"{name} differs from the screen in {diff} pixels")
    check(run.has_text(shown, "Picture saved", ALERT_BOX), "no \"Picture saved\" alert")
    check(run.has_text(shown, f"as {name}", ALERT_BOX), f"the alert does not say \"as {name}\"")
    run.key(dismiss_key)

    def restored():
        img = run.grab()
        return img if img.differing(before, ignore=ignore) == 0 else None
    return wait_for(restored, 20, f"the screen to come back after the alert of {name}",
                    seen=run.describe)


def f10_on_every_screen(opts):
    with GameRun(opts, extra_files={"screenshot1.bmp": PLACEHOLDER}) as run:
        run.start()
        run.wait_screen("menu")
        shoot(run, "screenshot0.bmp", "o")

        run.click(*MENU_START)
        run.wait_screen("login")
        # The focused name box's caret blinks: it is no part of the comparison.
        shoot(run, "screenshot2.bmp", "Return", ignore=LOGIN_NAME_BOX)
        run.key("Escape")
        run.wait_screen("menu")

        run.click(*MENU_INSTRUCTIONS)
        run.wait_screen("instructions")
        shoot(run, "screenshot3.bmp", "o")
        run.key("Escape")
        run.wait_screen("menu")

        run.new_game_from_menu()
        img = shoot(run, "screenshot4.bmp", "o")

        # The game goes on: the person's click still opens a tile.
        row, col = 12, 4
        box = (BOARD_X + TILE * col, BOARD_Y + TILE * row, TILE, TILE)
        run.click(*tile_centre(row, col))
        wait_for(lambda: run.grab().crop(box).pixels != img.crop(box).pixels, 20,
                 "the clicked tile to change after the screenshot")

        check(run.screenshot_files() == [f"screenshot{n}.bmp" for n in range(5)],
              f"screenshots written: {run.screenshot_files()}")
        with open(run.path("screenshot1.bmp"), "rb") as f:
            check(f.read() == PLACEHOLDER, "screenshot1.bmp, which was there, was overwritten")

        run.key("Escape")
        run.wait_screen("menu")
        run.key("Escape")
        check(run.wait_exit() == 0, "Esc on the menu did not end with status 0")


if __name__ == "__main__":
    sys.exit(main([("F10 on every screen fills the first free numbers", f10_on_every_screen)]))
