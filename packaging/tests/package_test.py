#!/usr/bin/python3
"""The program as it is installed: the files an install puts under a
DESTDIR, checked as the desktop and Debian's own tools read them.

  package_test.py install BUILD DESTDIR   installs BUILD under DESTDIR (prefix /usr)
  package_test.py tree DESTDIR            the installed files, what they say, the validators

CMAKE names the build's cmake (default: the one on PATH).
"""
import configparser
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

IDENTIFIER = "com.larkspire.desktop"
PROGRAM = "usr/bin/larkspire-desktop"
ENTRY = f"usr/share/applications/{IDENTIFIER}.desktop"
METAINFO = f"usr/share/metainfo/{IDENTIFIER}.metainfo.xml"
THEME_ICONS = {f"usr/share/icons/hicolor/{folder}/apps/{IDENTIFIER}.png": side
               for folder, side in [("32x32", 32), ("128x128", 128), ("128x128@2", 256),
                                    ("512x512", 512)]}
INSTALLED = sorted([PROGRAM, ENTRY, METAINFO, *THEME_ICONS])

ARGS = {}


def files_under(root):
    """Every path below root that is not a folder, relative to it."""
    found = []
    for folder, _dirs, names in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, name), root) for name in names]
    return sorted(found)


def png_side(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    width, height = struct.unpack(">II", head[16:24])
    return width if width == height else None


def read_entry(path):
    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str  # keys are case-sensitive
    entry.read(path, encoding="utf-8")
    return entry["Desktop Entry"]


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, **kwargs)


class InstalledTree(unittest.TestCase):
    def setUp(self):
        self.root = ARGS["destdir"]

    def path(self, relative):
        return os.path.join(self.root, relative)

    def test_the_install_puts_exactly_these_files(self):
        self.assertEqual(files_under(self.root), INSTALLED)
        for relative in INSTALLED:
            with self.subTest(relative):
                mode = os.lstat(self.path(relative)).st_mode
                self.assertTrue(stat.S_ISREG(mode))
                self.assertEqual(stat.S_IMODE(mode), 0o755 if relative == PROGRAM else 0o644)
        with open(self.path(PROGRAM), "rb") as f:
            self.assertEqual(f.read(4), b"\x7fELF")

    def test_each_theme_icon_is_a_png_of_its_folders_size(self):
        for relative, side in THEME_ICONS.items():
            with self.subTest(relative):
                self.assertEqual(png_side(self.path(relative)), side)

    def test_the_desktop_entry_names_the_program_its_icon_and_its_window_class(self):
        entry = read_entry(self.path(ENTRY))
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(entry["Name"], "Larkspire")
        self.assertEqual(entry["Exec"], "larkspire-desktop")  # no arguments: it takes none
        self.assertTrue(os.path.isfile(self.path("usr/bin/" + entry["Exec"])))
        # The icon name is looked up in the theme; the window's class matches
        # the entry to the running program.
        self.assertEqual(entry["Icon"], IDENTIFIER)
        for relative in THEME_ICONS:
            self.assertEqual(os.path.basename(relative), entry["Icon"] + ".png")
        self.assertEqual(entry["StartupWMClass"], IDENTIFIER)
        self.assertIn("System", entry["Categories"].split(";"))

    def test_the_metainfo_describes_the_installed_entry_and_program(self):
        component = ElementTree.parse(self.path(METAINFO)).getroot()
        self.assertEqual(component.get("type"), "desktop-application")
        self.assertEqual(component.findtext("id"), IDENTIFIER)
        self.assertEqual(component.findtext("name"), "Larkspire")
        launchable = component.find("launchable")
        self.assertEqual(launchable.get("type"), "desktop-id")
        self.assertEqual("usr/share/applications/" + launchable.text, ENTRY)
        self.assertEqual("usr/bin/" + component.findtext("provides/binary"), PROGRAM)

    def test_debians_validators_accept_the_entry_and_the_metainfo(self):
        entry = run(["desktop-file-validate", self.path(ENTRY)])
        self.assertEqual((entry.returncode, entry.stdout + entry.stderr), (0, ""))
        home = tempfile.mkdtemp()
        try:
            metainfo = run(["appstreamcli", "validate", "--no-net", self.path(METAINFO)],
                           env=dict(os.environ, HOME=home))
        finally:
            shutil.rmtree(home)
        self.assertEqual(metainfo.returncode, 0, metainfo.stdout + metainfo.stderr)


def install(build, destdir):
    shutil.rmtree(destdir, ignore_errors=True)
    cmake = os.environ.get("CMAKE", "cmake")
    return subprocess.run([cmake, "--install", build, "--prefix", "/usr"],
                          env=dict(os.environ, DESTDIR=destdir)).returncode


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "install" and len(argv) == 4:
        return install(argv[2], argv[3])
    if command == "tree" and len(argv) == 3:
        ARGS["destdir"] = argv[2]
        suite = unittest.TestLoader().loadTestsFromTestCase(InstalledTree)
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        return 0 if result.wasSuccessful() else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
