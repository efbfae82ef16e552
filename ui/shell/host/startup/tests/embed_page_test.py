#!/usr/bin/env python3
"""The page embedder against a small fixture build and broken copies of it."""
import base64
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import embed_page

HERE = os.path.dirname(os.path.abspath(__file__))
HOST = os.path.dirname(HERE)
EMBED = os.path.join(HOST, "embed_page.py")
IDENTITY = os.path.join(HOST, "application_identity.json")
FIXTURE = os.path.join(HERE, "testdata", "page-dist")


class EmbedPage(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.dist = os.path.join(self.tmp, "dist")
        shutil.copytree(FIXTURE, self.dist)
        self.out = os.path.join(self.tmp, "page.cpp")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def run_embed(self):
        return subprocess.run([sys.executable, EMBED, IDENTITY, self.dist, self.out],
                              capture_output=True, text=True)

    def edit_document(self, old, new):
        path = os.path.join(self.dist, "index.html")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new))

    def test_a_good_build_gives_the_table_and_the_bundle_hash(self):
        result = self.run_embed()
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.out, encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(self.dist, "assets", "index-abc123.js"), "rb") as f:
            digest = base64.b64encode(hashlib.sha256(f.read()).digest()).decode()
        hash_source = f"'sha256-{digest}'"
        self.assertEqual(len(hash_source), 53)
        self.assertIn(f'document_script_hash = "{hash_source}"', text)
        for path, ctype in [("/index.html", "text/html; charset=utf-8"),
                            ("/assets/index-abc123.js", "text/javascript; charset=utf-8"),
                            ("/assets/index-x9y8z7.css", "text/css; charset=utf-8"),
                            ("/assets/inter-variable-latin-q1w2e3.woff2", "font/woff2"),
                            ("/assets/dm-sans-700-latin-r4t5y6.woff2", "font/woff2")]:
            self.assertIn(f'"{path}", "{ctype}"', text)
        # Every value of the identity reaches the context, the page's location
        # and the installer icons' paths among them.
        for line in ['product_name = "Larkspire"', 'version_text = "0.1.0"',
                     'identifier = "com.larkspire.desktop"', 'package_name = "larkspire-desktop"',
                     'package_description = "The host LarkspireDesktop\'s renderer runs inside"',
                     'frontend_dist = "../app/dist"',
                     'installer_icons = {"icons/32x32.png", "icons/128x128.png", '
                     '"icons/128x128@2x.png", "icons/icon.ico", "icons/icon.png"}']:
            self.assertIn(line, text)

    def test_broken_builds_fail_with_a_reason(self):
        cases = [
            ("policy differs", lambda: self.edit_document("connect-src 'none'", "connect-src *"),
             "Content-Security-Policy"),
            ("no policy", lambda: self.edit_document('http-equiv="Content-Security-Policy"', 'name="x"'),
             "Content-Security-Policy"),
            ("inline script", lambda: self.edit_document('<div id="root">',
                                                         '<script>alert(1)</script><div id="root">'),
             "inline script"),
            ("script text beside a source",
             lambda: self.edit_document('index-abc123.js"></script>', 'index-abc123.js">x()</script>'),
             "inline script"),
            ("event handler attribute", lambda: self.edit_document('<body>', '<body onload="x()">'),
             "inline script"),
            ("a sixth file", lambda: open(os.path.join(self.dist, "assets", "logo-a1.svg"), "w").close(),
             "unexpected file"),
            ("a font missing", lambda: os.remove(os.path.join(self.dist, "assets",
                                                              "dm-sans-700-latin-r4t5y6.woff2")),
             "lacks: dm_sans"),
            ("a hash with an underscore", lambda: os.rename(
                os.path.join(self.dist, "assets", "inter-variable-latin-q1w2e3.woff2"),
                os.path.join(self.dist, "assets", "inter-variable-latin-q1_w2.woff2")),
             "unexpected file"),
            ("a second bundle", lambda: open(os.path.join(self.dist, "assets", "index-zz9.js"), "w").close(),
             "two files of one kind"),
            ("the document names another bundle",
             lambda: self.edit_document("index-abc123.js", "index-other1.js"), "not the bundle"),
            ("the document names no style sheet",
             lambda: self.edit_document('rel="stylesheet"', 'rel="preload"'), "style sheets"),
        ]
        for name, breakage, reason in cases:
            with self.subTest(name):
                self.tearDown()
                self.setUp()
                breakage()
                result = self.run_embed()
                self.assertEqual(result.returncode, 1, name)
                self.assertIn(reason, result.stderr)
                self.assertFalse(os.path.exists(self.out))


class WindowIcon(unittest.TestCase):
    def test_the_icon_is_16_by_16_rgba_with_a_clear_border(self):
        icon = embed_page.window_icon()
        self.assertEqual(len(icon), 1024)
        pixel = lambda x, y: icon[(y * 16 + x) * 4:(y * 16 + x) * 4 + 4]
        for i in range(16):
            for x, y in [(i, 0), (i, 15), (0, i), (15, i)]:
                self.assertEqual(pixel(x, y)[3], 0, (x, y))
        self.assertEqual(bytes(pixel(2, 8)), bytes([0x11, 0x73, 0xD4, 255]))  # the square's colour
        self.assertLess(pixel(1, 1)[3], 255)  # a rounded corner
        whites = sum(1 for y in range(16) for x in range(16) if pixel(x, y)[:3] == b"\xff\xff\xff")
        self.assertGreater(whites, 10)  # the bracket pair

    def test_the_notifications_icon_is_the_same_drawing_at_48(self):
        icon = embed_page.application_icon()
        self.assertEqual(embed_page.APPLICATION_ICON_SIDE, 48)
        self.assertEqual(len(icon), 48 * 48 * 4)
        pixel = lambda x, y: icon[(y * 48 + x) * 4:(y * 48 + x) * 4 + 4]
        for i in range(48):
            for x, y in [(i, 0), (i, 2), (2, i), (47, i), (45, i)]:
                self.assertEqual(pixel(x, y)[3], 0, (x, y))  # a 3-pixel clear border
        self.assertEqual(bytes(pixel(5, 24)), bytes([0x11, 0x73, 0xD4, 255]))
        self.assertEqual(bytes(pixel(24, 11)), bytes([0x11, 0x73, 0xD4, 255]))
        whites = sum(1 for y in range(48) for x in range(48) if pixel(x, y) == b"\xff\xff\xff\xff")
        self.assertGreater(whites, 150)  # the bracket pair, drawn for this size


if __name__ == "__main__":
    unittest.main()
