"""The desktop knows the game's window: its class is the one the menu
entry's StartupWMClass names, and it carries the game's icons in every size
from 16 to 64 pixels, with their transparency, as the window manager's icon
property."""

import os
import struct
import sys
import zlib

from tarnowen_e2e import GameRun, check, main, run_tool

ICON_SIZES = (16, 32, 48, 64)


def png_pixels(path):
    """(width, height, [0xAARRGGBB, ...]) of an 8-bit RGBA PNG whose rows
    are all unfiltered, as the asset generator writes its icons."""
    with open(path, "rb") as f:
        data = f.read()
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            check((depth, colour) == (8, 6), f"{path} is not 8-bit RGBA")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    pixels = []
    for y in range(height):
        row = raw[y * (width * 4 + 1):(y + 1) * (width * 4 + 1)]
        check(row[0] == 0, f"{path}: row {y} is filtered")
        for x in range(width):
            r, g, b, a = row[1 + 4 * x:5 + 4 * x]
            pixels.append(a << 24 | r << 16 | g << 8 | b)
    return width, height, pixels


def icon_property(win):
    """The window's _NET_WM_ICON as its list of numbers."""
    out = run_tool(["xprop", "-id", str(win), "-notype", "-f", "_NET_WM_ICON", "32c",
                    " = $0+\n", "_NET_WM_ICON"])
    text = out
    check("=" in text, f"the window has no icon property: {text.strip()!r}")
    return [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]


def icons_in(numbers):
    """{size: pixels} of a _NET_WM_ICON: width, height, then the pixels."""
    icons, at = {}, 0
    while at + 2 <= len(numbers):
        w, h = numbers[at], numbers[at + 1]
        check(w == h and 0 < w <= 512, f"an icon of {w} by {h} in the property")
        icons[w] = numbers[at + 2:at + 2 + w * h]
        at += 2 + w * h
    check(at == len(numbers), "the icon property ends inside an icon")
    return icons


def class_of(win):
    text = run_tool(["xprop", "-id", str(win), "WM_CLASS"])
    return [part.strip().strip('"') for part in text.split("=", 1)[-1].split(",")]


def desktop_entry_class(opts):
    source = os.path.dirname(os.path.abspath(opts.data))
    with open(os.path.join(source, "packaging", "tarnowen.desktop.in")) as f:
        for line in f:
            if line.startswith("StartupWMClass="):
                return line.strip().split("=", 1)[1]
    return None


def window_known_to_the_desktop(opts):
    with GameRun(opts) as run:
        run.start()
        run.wait_screen("menu")
        named = run.named_windows()
        check(len(named) == 1, f"{len(named)} windows titled as the game")
        top = named[0]
        got = class_of(top)
        check(got == ["tarnowen", "Tarnowen"], f"the window's class is {got}")
        entry = desktop_entry_class(opts)
        check(entry == got[1], f"the menu entry's StartupWMClass is {entry!r}, the window's "
              f"class {got[1]!r}")

        icons = icons_in(icon_property(top))
        check(sorted(icons) == list(ICON_SIZES), f"the window's icons are {sorted(icons)} pixels")
        for size in ICON_SIZES:
            w, h, pixels = png_pixels(os.path.join(opts.data, "icons", f"tarnowen-{size}.png"))
            check((w, h) == (size, size), f"tarnowen-{size}.png is {w} by {h}")
            wrong = sum(1 for a, b in zip(icons[size], pixels) if a != b)
            check(wrong == 0, f"the window's icon of {size} pixels differs from the menu's "
                  f"in {wrong} pixels")
        clear = sum(1 for p in icons[64] if p >> 24 == 0)
        check(clear > 0, "the icon of 64 pixels has no transparent pixel")


if __name__ == "__main__":
    sys.exit(main([
        ("the window's class, its menu entry and its icons", window_known_to_the_desktop),
    ]))
