#!/usr/bin/python3
"""The program as it is installed: the files an install puts under a
DESTDIR, and the Debian package, checked as the desktop and Debian's own
tools read them.

  package_test.py install BUILD DESTDIR   installs BUILD under DESTDIR (prefix /usr)
  package_test.py tree DESTDIR            the installed files, what they say, the validators
  package_test.py deb BUILD               the package cpack builds, read with dpkg-deb

CMAKE and CPACK name the build's cmake and cpack (default: the ones on PATH).
"""
import configparser
import os
import re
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

# What the command line names: the DESTDIR ("destdir") or the build ("build").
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


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="larkspire-deb-")
        config = os.path.join(ARGS["build"], "CPackConfig.cmake")
        built = run([os.environ.get("CPACK", "cpack"), "-G", "DEB", "--config", config,
                     "-B", cls.tmp])
        if built.returncode != 0:
            raise AssertionError("cpack failed:\n" + built.stdout + built.stderr)
        arch = run(["dpkg", "--print-architecture"], check=True).stdout.strip()
        cls.deb = os.path.join(cls.tmp, f"larkspire-desktop_0.1.0_{arch}.deb")
        cls.arch = arch
        # The control fields, one space in; the long description's lines have two.
        info = run(["dpkg-deb", "--info", cls.deb], check=True).stdout
        cls.fields = dict(re.findall(r"^ (\S+): (.*)$", info, re.M))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_the_package_is_the_application_at_its_version(self):
        self.assertEqual(sorted(f for f in os.listdir(self.tmp) if f.endswith(".deb")),
                         [os.path.basename(self.deb)])
        for field, value in [("Package", "larkspire-desktop"), ("Version", "0.1.0"),
                             ("Architecture", self.arch),
                             ("Description", "The host LarkspireDesktop's renderer runs inside")]:
            self.assertEqual(self.fields.get(field), value, field)

    def test_the_package_holds_the_installed_files(self):
        listing = run(["dpkg-deb", "--contents", self.deb], check=True).stdout.splitlines()
        files = {}
        for line in listing:
            mode, owner, _size, _day, _time, path = line.split(maxsplit=5)
            self.assertEqual(owner, "root/root", path)
            if not mode.startswith("d"):
                files[path] = mode
        self.assertEqual(sorted(files), ["./" + relative for relative in INSTALLED])
        self.assertEqual(files["./" + PROGRAM], "-rwxr-xr-x")

    def test_the_dependencies_are_the_packages_of_the_libraries_the_program_links(self):
        entries = [d.strip() for d in self.fields["Depends"].split(",")]
        named = {}
        for entry in entries:
            match = re.fullmatch(r"([a-z0-9][a-z0-9.+-]+)(?: \(>= [0-9][^)]*\))?", entry)
            self.assertIsNotNone(match, entry)
            named[match.group(1)] = entry
        self.assertEqual(sorted(named), sorted(self.linked_packages()), entries)
        # dpkg-shlibdeps writes the lowest version the used symbols need.
        for package in ("libc6", "libgtk-3-0", "libwebkit2gtk-4.1-0"):
            self.assertIn("(>= ", named[package])

    def linked_packages(self):
        """The Debian packages holding the libraries the packaged program
        names as needed, found through the loader and dpkg's file lists."""
        unpacked = os.path.join(self.tmp, "unpacked")
        run(["dpkg-deb", "--extract", self.deb, unpacked], check=True)
        program = os.path.join(unpacked, PROGRAM)
        dynamic = run(["readelf", "--dynamic", program], check=True).stdout
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+)\]", dynamic)
        self.assertIn("libwebkit2gtk-4.1.so.0", needed)
        resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", run(["ldd", program], check=True).stdout,
                                   re.M))
        packages = set()
        for library in needed:
            path = resolved[library]
            # The loader may find a library under /lib while its package
            # lists it under /usr/lib, or the other way round.
            other = path[4:] if path.startswith("/usr/") else "/usr" + path
            owner = next((found for found in (run(["dpkg", "-S", p]) for p in (path, other))
                          if found.returncode == 0), None)
            self.assertIsNotNone(owner, f"no package holds {path}")
            packages.add(owner.stdout.split(":")[0])
        return packages


def install(build, destdir):
    shutil.rmtree(destdir, ignore_errors=True)
    cmake = os.environ.get("CMAKE", "cmake")
    return subprocess.run([cmake, "--install", build, "--prefix", "/usr"],
                          env=dict(os.environ, DESTDIR=destdir)).returncode


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "install" and len(argv) == 4:
        return install(argv[2], argv[3])
    if command in ("tree", "deb") and len(argv) == 3:
        ARGS["destdir" if command == "tree" else "build"] = argv[2]
        suite = unittest.TestLoader().loadTestsFromTestCase(
            InstalledTree if command == "tree" else DebianPackage)
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        return 0 if result.wasSuccessful() else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
