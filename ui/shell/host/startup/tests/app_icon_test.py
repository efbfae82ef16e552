#!/usr/bin/env python3
"""The application's icon at every size it is drawn, and the installer icon
files and theme folders written from the identity."""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

import app_icon
from app_icon import draw

HERE = os.path.dirname(os.path.abspath(__file__))
HOST = os.path.dirname(HERE)
TOOL = os.path.join(HOST, "app_icon.py")
IDENTITY = os.path.join(HOST, "application_identity.json")

BLUE = (0x11, 0x73, 0xD4, 255)
WHITE = (255, 255, 255, 255)


def read_png(data):
    """(side, RGBA bytes) of a PNG as app_icon writes it: 8-bit RGBA, one
    IDAT, filter type 0 on every row."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
    chunks, at = {}, 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc, = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        assert crc == zlib.crc32(kind + body), f"bad CRC of {kind}"
        chunks[kind] = body
        at += 12 + length
    width, height, depth, colour, _c, _f, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    assert (width, depth, colour, interlace) == (height, 8, 6, 0), "not square 8-bit RGBA"
    raw = zlib.decompress(chunks[b"IDAT"])
    stride = width * 4 + 1
    assert len(raw) == stride * height
    assert all(raw[y * stride] == 0 for y in range(height)), "a row filter"
    return width, b"".join(raw[y * stride + 1:(y + 1) * stride] for y in range(height))


class Drawing(unittest.TestCase):
    def test_every_size_shows_the_brackets_in_white_on_the_blue_square(self):
        # Places in sixteenths of the side: the square starts 1/16 in and has
        # rounded corners; the brackets' strokes stand at about 5/16 and 11/16,
        # their arms reach in from there, and the middle stays blue.
        for side in (16, 32, 48, 128, 256, 512):
            with self.subTest(side=side):
                icon = draw(side)
                self.assertEqual(len(icon), side * side * 4)

                def pixel(x16, y16):
                    x, y = int(x16 * side / 16), int(y16 * side / 16)
                    return tuple(icon[(y * side + x) * 4:(y * side + x) * 4 + 4])
                for edge in range(side):
                    for x, y in [(edge, 0), (edge, side - 1), (0, edge), (side - 1, edge)]:
                        self.assertEqual(icon[(y * side + x) * 4 + 3], 0, (x, y))
                self.assertLess(pixel(1, 1)[3], 255)  # a rounded corner
                self.assertEqual(pixel(2, 8), BLUE)
                self.assertEqual(pixel(8, 8), BLUE)
                self.assertEqual(pixel(5, 8), WHITE)
                self.assertEqual(pixel(10.9, 8), WHITE)  # the right bracket's stroke
                self.assertEqual(pixel(6.5, 5), WHITE)  # the left bracket's upper arm
                self.assertEqual(pixel(8, 12.5), BLUE)  # below the brackets

    def test_a_png_holds_exactly_the_drawn_pixels(self):
        for side in (16, 32, 256):
            with self.subTest(side=side):
                self.assertEqual(read_png(app_icon.png(side, draw(side))),
                                 (side, draw(side)))


class InstallerIcons(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def run_tool(self, identity=IDENTITY):
        return subprocess.run([sys.executable, TOOL, identity, self.tmp],
                              capture_output=True, text=True)

    def read(self, *parts):
        with open(os.path.join(self.tmp, *parts), "rb") as f:
            return f.read()

    def test_each_file_at_the_size_its_name_gives_and_its_theme_folder(self):
        theme = os.path.join(self.tmp, "hicolor", "48x48", "apps")
        os.makedirs(theme)
        open(os.path.join(theme, "stale.png"), "w").close()
        result = self.run_tool()
        self.assertEqual(result.returncode, 0, result.stderr)
        cases = [("icons/32x32.png", 32, "32x32"), ("icons/128x128.png", 128, "128x128"),
                 ("icons/128x128@2x.png", 256, "128x128@2"), ("icons/icon.png", 512, "512x512")]
        for name, side, folder in cases:
            with self.subTest(name):
                data = self.read(name)
                self.assertEqual(read_png(data), (side, draw(side)))
                self.assertEqual(self.read("hicolor", folder, "apps", "com.larkspire.desktop.png"),
                                 data)
        themed = sorted(os.path.relpath(os.path.join(root, n), self.tmp)
                        for root, _d, names in os.walk(os.path.join(self.tmp, "hicolor"))
                        for n in names)
        self.assertEqual(themed, sorted(f"hicolor/{folder}/apps/com.larkspire.desktop.png"
                                        for _n, _s, folder in cases))

    def test_the_windows_icon_holds_one_png_per_size(self):
        self.assertEqual(self.run_tool().returncode, 0)
        data = self.read("icons", "icon.ico")
        reserved, kind, count = struct.unpack("<HHH", data[:6])
        self.assertEqual((reserved, kind, count), (0, 1, 4))
        end = 6 + 16 * count
        for index, side in enumerate((16, 32, 48, 256)):
            with self.subTest(side=side):
                width, height, _colours, _r, planes, bits, size, offset = struct.unpack(
                    "<BBBBHHII", data[6 + 16 * index:22 + 16 * index])
                self.assertEqual((width or 256, height or 256, planes, bits), (side, side, 1, 32))
                self.assertEqual(offset, end)  # the images follow each other
                self.assertEqual(read_png(data[offset:offset + size]), (side, draw(side)))
                end += size
        self.assertEqual(end, len(data))

    def test_a_name_without_a_size_fails_and_writes_nothing(self):
        identity = os.path.join(self.tmp, "identity.json")
        with open(IDENTITY, encoding="utf-8") as f:
            values = json.load(f)
        values["installer_icons"].append("icons/logo.svg")
        with open(identity, "w", encoding="utf-8") as f:
            json.dump(values, f)
        result = self.run_tool(identity)
        self.assertEqual(result.returncode, 1)
        self.assertIn("icons/logo.svg", result.stderr)
        self.assertEqual(os.listdir(self.tmp), ["identity.json"])


if __name__ == "__main__":
    unittest.main()
