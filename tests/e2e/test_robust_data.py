"""Damaged data files.

Each of the sixteen files the game loads at start-up is in turn missing,
empty, cut short, replaced by junk, or given a hostile header (a picture of
a hundred thousand pixels square, a sound claiming gigabytes, a datafile
with two thousand million objects, ...). The game must never crash or hang:
either it runs correctly (the main menu shows, the screens that use the
file work, Esc ends it with status 0) or it ends with a message that names
the file and a non-zero status.
"""

import os
import random
import struct
import sys
import zlib


import tarnowen_e2e as e2e
from tarnowen_e2e import check
from tarnowen_e2e.datafile import read_objects
from tarnowen_e2e.robust import RobustRun, check_all, run_parallel

PICTURES = ["water", "block", "bomb", "blue_flag", "red_flag", "bluebox", "redbox",
            "mainbox", "window", "fullscreen", "soundsoff", "soundson", "instructions"]
FILES = ["fonts.dat", "wav/mine.wav", "wav/block.wav"] + [f"bmps/{p}.bmp" for p in PICTURES]


def read(opts, name):
    with open(os.path.join(opts.data, name), "rb") as f:
        return f.read()


def junk_like(data, seed):
    rng = random.Random(seed)
    return bytes(rng.randrange(256) for _ in range(len(data)))


# ------------------------------------------------------ hostile contents

def datafile(objects, count=None):
    """An uncompressed datafile holding the given raw objects."""
    n = len(objects) if count is None else count
    return b"slh.ALL." + struct.pack(">I", n) + b"".join(objects)


def datafile_object(kind, body):
    return kind + struct.pack(">II", len(body), len(body)) + body


def font_objects(data):
    """The raw objects of the real fonts.dat, properties included."""
    return [o.raw for o in read_objects(data)]


def font_body_at(obj):
    """Where the body of a raw datafile object starts."""
    return read_objects(datafile([obj]))[0].body_offset()


def font_with(obj, first_glyph=None, last_char=None):
    """A font object (of glyph ranges) with its first glyph's width and
    height, or its first range's last character, changed."""
    out = bytearray(obj)
    body = font_body_at(obj)
    check(struct.unpack_from(">h", out, body)[0] == 0, "the font is not made of ranges")
    if last_char is not None:
        struct.pack_into(">I", out, body + 9, last_char)
    if first_glyph is not None:
        struct.pack_into(">HH", out, body + 13, *first_glyph)
    return bytes(out)


def bmp_with(data, size=None, bpp=None, colours=None):
    """The picture with header fields changed: (width, height), bits per
    pixel, number of palette colours."""
    head = bytearray(data)
    if size is not None:
        struct.pack_into("<ii", head, 18, *size)
    if bpp is not None:
        struct.pack_into("<H", head, 28, bpp)
    if colours is not None:
        struct.pack_into("<I", head, 46, colours)
    return bytes(head)


def wav_with(data, **fields):
    """The sound with header fields changed: data_size, channels, bits."""
    out = bytearray(data)
    if "data_size" in fields:
        i = out.index(b"data")
        struct.pack_into("<I", out, i + 4, fields["data_size"])
    if "channels" in fields:
        struct.pack_into("<H", out, 22, fields["channels"])
    if "bits" in fields:
        struct.pack_into("<H", out, 34, fields["bits"])
    return bytes(out)


def damages(opts, name):
    """(what, new contents or None for a missing file) for one file."""
    data = read(opts, name)
    found = [("missing", None), ("empty", b""), ("cut in half", data[:len(data) // 2]),
             ("junk", junk_like(data, zlib.crc32(name.encode())))]
    if name == "fonts.dat":
        fonts = font_objects(data)
        data_obj = datafile_object(b"DATA", b"not a font")
        found += [
            ("cut after its header", data[:12]),
            ("cut one byte short", data[:-1]),
            ("one font only", datafile(fonts[:1])),
            ("no objects", datafile([])),
            ("two objects that are not fonts", datafile([data_obj, data_obj])),
            ("a font and an object that is not one", datafile([fonts[0], data_obj])),
            ("a count of two thousand million objects", datafile(fonts, count=0x7FFFFFFF)),
            ("a glyph claiming 65535 by 65535 pixels",
             datafile([font_with(fonts[0], first_glyph=(65535, 65535)), fonts[1]])),
            ("a range of 2,000 million characters",
             datafile([fonts[0], font_with(fonts[1], last_char=0x7FFFFFFF)])),
            ("a property claiming 4 GB",
             datafile([b"propNAME" + struct.pack(">I", 0xFFFFFFF0) + b"x" + fonts[0], fonts[1]])),
            ("an object claiming 4 GB", datafile([datafile_object(b"FONT", b"")[:4]
                                                 + struct.pack(">II", 0xFFFFFFF0, 0xFFFFFFF0)])),
        ]
    elif name.endswith(".wav"):
        found += [
            ("cut after its header", data[:44]),
            ("data claiming 2 GB", wav_with(data, data_size=0x7FFFFFF0)),
            ("no channels", wav_with(data, channels=0)),
            ("0 bits a sample", wav_with(data, bits=0)),
        ]
    else:
        found += [
            ("cut after its header", data[:54]),
            ("a picture 100,000 pixels square", bmp_with(data, size=(100000, 100000))),
            ("a picture 5,000 by 1", bmp_with(data, size=(5000, 1))),
            ("a negative width", bmp_with(data, size=(-12, 12))),
            ("a height of 0", bmp_with(data, size=(12, 0))),
            ("0 bits a pixel", bmp_with(data, bpp=0)),
            ("a palette of 2,000 million colours", bmp_with(data, colours=0x7FFFFFFF)),
        ]
    return found


# --------------------------------------------------------------- one run

def wait_button(run, label, box, what):
    run.park_pointer()
    e2e.wait_for(lambda: run.has_text(run.grab(), label, box), 30, what,
                 seen=lambda: run.describe(label=what))


def tour(run, name):
    """Shows the screens that use the damaged file: the instructions, and a
    game on which the first seat opens two tiles (sounds, tiles, flags, the
    score panel), then back to the menu."""
    # A damaged picture can hide the texts a screen is known by (the title
    # over the instructions picture, the score panel's lines): the buttons
    # each screen alone has are enough.
    run.click(*e2e.MENU_INSTRUCTIONS)
    wait_button(run, "< Back", (244, 160, 64, 20), "the instructions screen")
    run.key("Escape")
    run.wait_screen("menu")
    run.click(*e2e.MENU_START)
    run.wait_screen("login")
    run.click(*e2e.LOGIN_PLAY)
    wait_button(run, "Quit", (25, 170, 80, 20), "the game screen")
    for row, col in ((3, 4), (12, 9)):
        run.click(*e2e.tile_centre(row, col))
    run.key("Escape")
    run.wait_screen("menu")


def data_case(opts, name, contents):
    with RobustRun(opts) as run:
        path = run.path(name)
        if contents is None:
            os.unlink(path)
        else:
            with open(path, "wb") as f:
                f.write(contents)
        run.start(wait_window=False)
        outcome = run.wait_menu_or_exit(timeout=60)
        if outcome == "menu":
            tour(run, name)
            run.key("Escape")
            status = run.finish()
            check(status == 0, f"the game ran but ended with status {status}")
            return "runs"
        status = run.finish()
        check(status >= 0, f"the game was killed by signal {-status}")
        check(status != 0, "the game ended with status 0 without showing the menu")
        said = "\n".join(" ".join(call) for call in run.xmessage_calls()) + run.stderr_text()
        check(name in said, f"the game ended (status {status}) without naming {name}: {said!r}")
        return f"message, status {status}"


def test_damaged_data_files(opts):
    jobs = []
    for name in FILES:
        for what, contents in damages(opts, name):
            jobs.append((f"{name} {what}", data_case, (opts, name, contents)))
    check_all(run_parallel(jobs))


if __name__ == "__main__":
    sys.exit(e2e.main([("damaged data files", test_damaged_data_files)]))
