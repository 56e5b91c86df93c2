"""The library's datafile format, as far as the tests read it: the list of
objects of an uncompressed datafile ("slh.ALL."), each with its properties,
and the FONT objects of fonts.dat (monochrome glyph ranges) as `Font`.

Python standard library only.
"""

import struct

from .errors import check

MAGIC = 0x736C682E          # "slh." of an uncompressed datafile


class DataObject:
    """One object of a datafile: its four-letter type, its body and, as
    `raw`, its bytes in the file with the properties before it."""

    def __init__(self, kind, body, raw):
        self.kind = kind
        self.body = body
        self.raw = raw

    def body_offset(self):
        """Where the body starts inside `raw`."""
        return len(self.raw) - len(self.body)


def read_objects(data, what="datafile"):
    """The objects of an uncompressed datafile's bytes, in order."""
    magic, kind = struct.unpack_from(">I4s", data, 0)
    check(magic == MAGIC and kind == b"ALL.", f"{what}: not an uncompressed datafile")
    count = struct.unpack_from(">I", data, 8)[0]
    pos = 12
    found = []
    for _ in range(count):
        start = pos
        while data[pos:pos + 4] == b"prop":
            pos += 12 + struct.unpack_from(">I", data, pos + 8)[0]
        obj_type = data[pos:pos + 4]
        size = struct.unpack_from(">I", data, pos + 4)[0]
        body = data[pos + 12:pos + 12 + size]
        pos += 12 + size
        found.append(DataObject(obj_type, body, data[start:pos]))
    return found


class Font:
    """A monochrome font of a library datafile: {code point: (w, h, rows)},
    each row a list of 0/1."""

    def __init__(self, glyphs):
        self.glyphs = glyphs

    def height(self):
        return max(h for _, h, _ in self.glyphs.values())

    def render(self, text):
        """The text's ink as a list of rows of 0/1, as textout lays it out:
        glyph after glyph, each as wide as its bitmap."""
        h = self.height()
        rows = [[] for _ in range(h)]
        for ch in text:
            w, gh, bits = self.glyphs[ord(ch)]
            for y in range(h):
                rows[y].extend(bits[y] if y < gh else [0] * w)
        return rows


def read_fonts(path):
    """Every FONT object of an uncompressed datafile, in order."""
    with open(path, "rb") as f:
        data = f.read()
    return [_parse_font(o.body) for o in read_objects(data, path) if o.kind == b"FONT"]


def _parse_font(body):
    version, ranges = struct.unpack_from(">hH", body, 0)
    check(version == 0, "font: only the range-based format is read")
    pos = 4
    glyphs = {}
    for _ in range(ranges):
        mono = body[pos]
        first, last = struct.unpack_from(">II", body, pos + 1)
        pos += 9
        check(mono == 1, "font: only monochrome ranges are read")
        for code in range(first, last + 1):
            w, h = struct.unpack_from(">HH", body, pos)
            pos += 4
            per_row = (w + 7) // 8
            rows = []
            for _ in range(h):
                bits = int.from_bytes(body[pos:pos + per_row], "big")
                pos += per_row
                rows.append([(bits >> (per_row * 8 - 1 - x)) & 1 for x in range(w)])
            glyphs[code] = (w, h, rows)
    return Font(glyphs)
