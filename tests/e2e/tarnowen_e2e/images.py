"""Pictures: the `Image` the tests read, and the files and dumps it comes
from (BMP files the game writes and loads, xwd dumps, raw ZPixmap bytes of
the X server) and a PNG writer for pictures kept from a failed test.

Python standard library only.
"""

import struct
import zlib

from .errors import E2EFailure, check


class Image:
    """A picture as rows of (r, g, b) tuples; `index` keeps palette indices
    when the source was an 8-bit BMP."""

    def __init__(self, width, height, pixels, index=None, raw=None):
        self.width = width
        self.height = height
        self._pixels = pixels         # list of rows, each a list of tuples
        self.index = index
        self.raw = raw                # (bytes, stride) of a 32-bit dump, or None

    @property
    def pixels(self):
        """The rows of (r, g, b) tuples; a picture from a dump is decoded on
        first use, so one read only by its bytes (key) costs no decoding."""
        if self._pixels is None:
            data, stride = self.raw
            self._pixels = [list(zip(data[y * stride + 2:y * stride + 4 * self.width:4],
                                     data[y * stride + 1:y * stride + 4 * self.width:4],
                                     data[y * stride:y * stride + 4 * self.width:4]))
                            for y in range(self.height)]
        return self._pixels

    def key(self, box=None):
        """Bytes that are equal exactly when two pictures' pixels inside box
        (the whole picture when None) are: what readings are kept by."""
        x, y, w, h = box if box else (0, 0, self.width, self.height)
        if self.raw is not None:
            data, stride = self.raw
            return b"".join(data[(y + j) * stride + 4 * x:(y + j) * stride + 4 * (x + w)]
                            for j in range(h))
        return repr([row[x:x + w] for row in self.pixels[y:y + h]]).encode()

    def at(self, x, y):
        return self.pixels[y][x]

    def crop(self, box):
        x, y, w, h = box
        rows = [row[x:x + w] for row in self.pixels[y:y + h]]
        idx = None
        if self.index is not None:
            idx = [row[x:x + w] for row in self.index[y:y + h]]
        return Image(w, h, rows, idx)

    def differing(self, other, box=None, ignore=()):
        """Number of pixels that differ from `other` inside box (whole picture
        when None), leaving out the boxes in `ignore` (x, y, w, h)."""
        bx, by, bw, bh = box if box else (0, 0, self.width, self.height)
        check((self.width, self.height) == (other.width, other.height),
              "pictures of different sizes")

        def ignored(x, y):
            return any(ix <= x < ix + iw and iy <= y < iy + ih for ix, iy, iw, ih in ignore)
        return sum(1 for y in range(by, by + bh) for x in range(bx, bx + bw)
                   if self.pixels[y][x] != other.pixels[y][x] and not ignored(x, y))

    def colours(self, box=None):
        a = self.crop(box) if box else self
        seen = {}
        for row in a.pixels:
            for p in row:
                seen[p] = seen.get(p, 0) + 1
        return seen


def read_bmp(path):
    """An uncompressed BMP of 8 or 24 bits per pixel."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:2] == b"BM", f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    header_size = struct.unpack_from("<I", data, 14)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bpp = struct.unpack_from("<H", data, 28)[0]
    compression = struct.unpack_from("<I", data, 30)[0]
    check(compression == 0, f"{path}: compressed BMP")
    bottom_up = height > 0
    height = abs(height)
    palette = []
    if bpp == 8:
        colours = struct.unpack_from("<I", data, 46)[0] or 256
        base = 14 + header_size
        for i in range(colours):
            b, g, r, _ = data[base + 4 * i: base + 4 * i + 4]
            palette.append((r, g, b))
    stride = ((width * bpp + 31) // 32) * 4
    rows, idx_rows = [], []
    for y in range(height):
        src_row = (height - 1 - y) if bottom_up else y
        start = offset + src_row * stride
        if bpp == 8:
            idx = list(data[start:start + width])
            idx_rows.append(idx)
            rows.append([palette[i] if i < len(palette) else (0, 0, 0) for i in idx])
        elif bpp == 24:
            rows.append([(data[start + 3 * x + 2], data[start + 3 * x + 1], data[start + 3 * x])
                         for x in range(width)])
        else:
            raise E2EFailure(f"{path}: {bpp} bits per pixel not handled")
    img = Image(width, height, rows, idx_rows if bpp == 8 else None)
    img.bpp = bpp
    return img


def bmp_info(path):
    """(width, height, bits per pixel) from a BMP header."""
    with open(path, "rb") as f:
        head = f.read(30)
    check(head[:2] == b"BM", f"{path}: not a BMP file")
    width, height = struct.unpack_from("<ii", head, 18)
    return width, abs(height), struct.unpack_from("<H", head, 28)[0]


def _mask_shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift, mask


def read_xwd(data):
    """A ZPixmap XWD dump of a TrueColor window (what xwd writes for the
    game's window on a 24-bit display)."""
    fields = struct.unpack_from(">25I", data, 0)
    (header_size, _version, pixmap_format, _depth, width, height, _xoff,
     byte_order, _unit, _bit_order, _pad, bpp, stride, _visual,
     red_mask, green_mask, blue_mask, _bits_rgb, _cmap, ncolors) = fields[:20]
    check(pixmap_format == 2, "xwd: not a ZPixmap dump")
    check(bpp in (24, 32), f"xwd: {bpp} bits per pixel not handled")
    base = header_size + 12 * ncolors
    if (bpp, byte_order, red_mask, green_mask, blue_mask) == (32, 0, 0xFF0000, 0xFF00, 0xFF):
        # The usual dump: bytes blue, green, red, unused.
        rows = []
        for y in range(height):
            line = data[base + y * stride: base + y * stride + 4 * width]
            rows.append(list(zip(line[2::4], line[1::4], line[0::4])))
        return Image(width, height, rows)
    order = "<" if byte_order == 0 else ">"
    masks = [_mask_shift(m) for m in (red_mask, green_mask, blue_mask)]
    step = bpp // 8
    rows = []
    for y in range(height):
        start = base + y * stride
        row = []
        for x in range(width):
            o = start + x * step
            if step == 4:
                v = struct.unpack_from(order + "I", data, o)[0]
            else:
                b = data[o:o + 3]
                v = int.from_bytes(b, "little" if byte_order == 0 else "big")
            row.append(tuple(((v >> s) & m) * 255 // m if m else 0 for s, m in masks))
        rows.append(row)
    return Image(width, height, rows)


def write_png(path, image, scale=1):
    """A plain 8-bit RGB PNG, each pixel repeated `scale` times both ways."""
    raw = bytearray()
    for row in image.pixels:
        line = bytearray()
        for p in row:
            line += bytes(p) * scale
        for _ in range(scale):
            raw.append(0)           # filter: none
            raw += line

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", image.width * scale,
                                      image.height * scale, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def reduce_picture(img, factor, origin=(0, 0), width=320, height=200):
    """The picture of width by height shown at `factor` from `origin` of
    img: the top left pixel of each enlarged one (see enlarged_evenly)."""
    ox, oy = origin
    if factor == 1 and (ox, oy) == (0, 0) and (img.width, img.height) == (width, height):
        return img
    rows = [img.pixels[oy + y * factor][ox:ox + width * factor:factor] for y in range(height)]
    return Image(width, height, rows)


def enlarged_evenly(img, factor, origin=(0, 0), width=320, height=200):
    """Where the picture shown at `factor` is not made of factor by factor
    squares of one colour: the first few (x, y) of the picture's pixels
    whose square is not even; empty when all are."""
    ox, oy = origin
    bad = []
    for y in range(height):
        block = img.pixels[oy + y * factor: oy + (y + 1) * factor]
        for x in range(width):
            sx = ox + x * factor
            want = block[0][sx]
            if any(row[sx + i] != want for row in block for i in range(factor)):
                bad.append((x, y))
                if len(bad) >= 5:
                    return bad
    return bad


def from_zpixmap(data, width, height, stride):
    """An Image from the bytes of a 32-bit TrueColor ZPixmap as the X server
    gives it on a little-endian machine (blue, green, red, unused)."""
    return Image(width, height, None, raw=(data, stride))
