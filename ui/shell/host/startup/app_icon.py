#!/usr/bin/env python3
"""Draws the application's icon: the wordmark's bracket pair in white on a
#1173D4 square with rounded corners, inside a transparent border. The same
drawing gives the default window icon held in the program (embed_page.py)
and the installer's icon files.

usage: app_icon.py IDENTITY_JSON OUT_DIR

Writes every installer icon file that the identity names under OUT_DIR, at
the size its name gives: "NxN.png", "NxN@Sx.png" (S times N), "icon.png" (the
large master image) and "icon.ico" (a Windows icon with several sizes). Each
PNG also goes into OUT_DIR/hicolor/SIZE/apps/IDENTIFIER.png, the icon theme
folder of its size ("NxN@S" for a scaled one); the Windows icon has no place
in the theme.
"""
import functools
import json
import os
import re
import shutil
import struct
import sys
import zlib

BLUE = (0x11, 0x73, 0xD4)
# The wordmark's two paths in their viewBox (23 24 54 52), as rectangles.
MARK = [(27, 28, 46, 39), (27, 28, 38, 72), (27, 61, 46, 72),
        (54, 28, 73, 39), (62, 28, 73, 72), (54, 61, 73, 72)]
MASTER_SIDE = 512
ICO_SIDES = (16, 32, 48, 256)


@functools.lru_cache
def draw(side, samples=4):
    """side x side pixels of red, green, blue, alpha, rows from the top. The
    geometry is that of the 16-pixel icon scaled: a border of side/16, corners
    of radius 3 * side/16, the mark 9 * side/16 wide in the middle."""
    unit = side / 16
    inset, radius = unit, 3 * unit
    scale = 9 * unit / 54
    off_x = (side - 54 * scale) / 2 - 23 * scale
    off_y = (side - 52 * scale) / 2 - 24 * scale
    lo, hi = inset, side - inset

    # Whether a sample is inside the square, and inside the mark, splits into
    # one test along x and one along y; each is worked out once per line.
    def axis(offset, lower, upper):
        coords = [p + (s + 0.5) / samples for p in range(side) for s in range(samples)]
        inside = [lo <= c <= hi for c in coords]
        corner = [(c - min(max(c, lo + radius), hi - radius)) ** 2 for c in coords]
        mark = [sum(1 << i for i, rect in enumerate(MARK)
                    if rect[lower] <= (c - offset) / scale <= rect[upper]) for c in coords]
        return inside, corner, mark

    x_inside, x_corner, x_mark = axis(off_x, 0, 2)
    y_inside, y_corner, y_mark = axis(off_y, 1, 3)
    reach = radius ** 2
    total = samples * samples
    columns = range(side * samples)

    # Most sample lines are alike (the same corner distance and the same
    # mark rectangles): each kind is counted once.
    counted = {}

    def line(sy):
        key = (y_corner[sy], y_mark[sy])
        if key not in counted:
            dy, my = key
            square, mark = [0] * side, [0] * side
            for sx in columns:
                if x_inside[sx] and x_corner[sx] + dy <= reach:
                    square[sx // samples] += 1
                    if x_mark[sx] & my:
                        mark[sx // samples] += 1
            counted[key] = (square, mark)
        return counted[key]

    # A pixel's colour follows from how many of its samples fall in the
    # square and in the mark.
    shades = {}
    for square in range(total + 1):
        for mark in range(square + 1):
            alpha = round(255 * square / total)
            white = mark / square if square else 0.0
            colour = bytes(round(c + (255 - c) * white) for c in BLUE) if alpha else b"\0\0\0"
            shades[square, mark] = colour + bytes([alpha])

    out = bytearray()
    empty = [0] * side
    for py in range(side):
        lines = [line(sy) for sy in range(py * samples, (py + 1) * samples) if y_inside[sy]]
        squares = [sum(c) for c in zip(*[s for s, _m in lines])] if lines else empty
        marks = [sum(c) for c in zip(*[m for _s, m in lines])] if lines else empty
        out += b"".join(shades[s, m] for s, m in zip(squares, marks))
    return bytes(out)


def png(side, rgba):
    """An 8-bit RGBA PNG of one image."""
    stride = side * 4
    raw = b"".join(b"\0" + rgba[y * stride:(y + 1) * stride] for y in range(side))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def ico(sides):
    """A Windows icon holding one PNG image per side."""
    images = [png(side, draw(side)) for side in sides]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for side, image in zip(sides, images):
        dimension = 0 if side == 256 else side  # 0 stands for 256
        out += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def installer_icon(name):
    """The sides drawn for the installer icon file of that name, and the icon
    theme folder it goes into (None for the Windows icon)."""
    base = os.path.basename(name)
    sized = re.fullmatch(r"(\d+)x(\d+)(?:@(\d+)x)?\.png", base)
    if sized and sized.group(1) == sized.group(2):
        side, scale = int(sized.group(1)), int(sized.group(3) or 1)
        return (side * scale,), f"{side}x{side}" + (f"@{scale}" if scale > 1 else "")
    if base == "icon.png":
        return (MASTER_SIDE,), f"{MASTER_SIDE}x{MASTER_SIDE}"
    if base == "icon.ico":
        return ICO_SIDES, None
    raise ValueError(f"no size for the installer icon {name}")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def main(argv):
    identity_path, out_dir = argv[1:3]
    with open(identity_path, encoding="utf-8") as f:
        identity = json.load(f)
    try:
        icons = [(name, *installer_icon(name)) for name in identity["installer_icons"]]
    except ValueError as error:
        print(f"app_icon.py: {error}", file=sys.stderr)
        return 1
    # The theme folder holds exactly this build's icons.
    theme = os.path.join(out_dir, "hicolor")
    shutil.rmtree(theme, ignore_errors=True)
    for name, sides, folder in icons:
        data = ico(sides) if name.endswith(".ico") else png(sides[0], draw(sides[0]))
        write(os.path.join(out_dir, name), data)
        if folder is not None:
            write(os.path.join(theme, folder, "apps", identity["identifier"] + ".png"), data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
