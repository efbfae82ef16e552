"""Processes, waiting and D-Bus calls for the tray scenarios."""
import json
import os
import re
import signal
import subprocess
import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

# Where a run keeps its records: a private folder per run.
RUN_DIR = os.environ.get("LARKSPIRE_E2E_DIR", "/tmp")

HERE = os.path.dirname(os.path.abspath(__file__))
# Every wait ends on what it waits for, so the deadline only stops a hang; it
# leaves room for WebKit's first start on a loaded two-core machine.
DEADLINE = 120.0


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=DEADLINE, interval=0.05):
    """Calls probe until it gives something true; fails after timeout seconds."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


def expect(condition, message):
    if not condition:
        raise Failure(message)


class Process:
    """A child process whose output lines (stdout and stderr) are collected."""

    def __init__(self, name, argv, stdin=False, env=None):
        self.name = name
        self.out = []
        self.err = []
        self.lock = threading.Lock()
        self.popen = subprocess.Popen(argv, stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                      text=True, encoding="utf-8", errors="replace", bufsize=1)
        for stream, into in ((self.popen.stdout, self.out), (self.popen.stderr, self.err)):
            threading.Thread(target=self._collect, args=(stream, into), daemon=True).start()

    def _collect(self, stream, into):
        for line in stream:
            with self.lock:
                into.append(line.rstrip("\n"))

    def stdout_lines(self):
        with self.lock:
            return list(self.out)

    def stderr_lines(self):
        with self.lock:
            return list(self.err)

    def send(self, line):
        self.popen.stdin.write(line + "\n")
        self.popen.stdin.flush()

    def wait_stdout(self, text, timeout=DEADLINE):
        return wait_for(f"{self.name} to print {text!r}",
                        lambda: text in self.stdout_lines(), timeout)

    def wait_stderr(self, text, timeout=DEADLINE):
        return wait_for(f"{self.name} to log {text!r}",
                        lambda: text in self.stderr_lines(), timeout)

    def wait_exit(self, timeout=DEADLINE):
        try:
            return self.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{self.name} did not end")

    def stop(self):
        if self.popen.poll() is None:
            self.popen.send_signal(signal.SIGTERM)
            try:
                self.popen.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.popen.kill()
                self.popen.wait()

    def dump(self):
        return (f"--- {self.name} stdout\n" + "\n".join(self.stdout_lines()) +
                f"\n--- {self.name} stderr\n" + "\n".join(self.stderr_lines()))


class Doubles:
    """The test tray host and notification service (tray_doubles.py)."""

    def __init__(self, record, *flags):
        self.record = record
        self.process = Process("doubles", ["/usr/bin/python3", os.path.join(HERE, "tray_doubles.py"),
                                           "--record", record, *flags])
        wait_for("the doubles to be ready", lambda: self.events("ready"))

    def events(self, kind=None):
        if not os.path.exists(self.record):
            return []
        with open(self.record, encoding="utf-8") as f:
            all_events = [json.loads(line) for line in f if line.strip()]
        return [e for e in all_events if kind is None or e["event"] == kind]

    def notifications(self):
        return [(e["summary"], e["body"]) for e in self.events("notify")]

    def wait_item(self):
        return wait_for("an item to register", lambda: self.events("item"))[0]["service"]

    def stop(self):
        self.process.stop()


class Run:
    """What one scenario started, ended in reverse order when it is over."""

    def __init__(self, args):
        self.args = args
        self.started = []

    def keep(self, thing):
        self.started.append(thing)
        return thing

    def doubles(self, *flags):
        record = os.path.join(RUN_DIR, f"doubles-{len(self.started)}.jsonl")
        return self.keep(Doubles(record, *flags))

    def finish(self):
        for thing in reversed(self.started):
            thing.stop()


def run_scenario(scenarios, run):
    """Plays the scenario the arguments name; on a failure prints what every
    process of the run wrote. Gives the exit code."""
    name = run.args.scenario
    try:
        scenarios[name](run)
        print(f"{name}: passed")
        return 0
    except Failure as failure:
        print(f"{name}: FAILED: {failure}")
        for thing in run.started:
            print(getattr(thing, "process", thing).dump())
        return 1
    finally:
        run.finish()


class Bus:
    def __init__(self):
        self.conn = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(self, dest, path, iface, method, args=None, reply=None):
        # The program answers on its main thread, which a loaded machine may
        # keep busy for a while with the web view.
        result = self.conn.call_sync(dest, path, iface, method, args,
                                     GLib.VariantType(reply) if reply else None,
                                     Gio.DBusCallFlags.NONE, int(DEADLINE * 1000), None)
        return result.unpack() if result is not None else None

    def properties(self, dest, path, iface):
        return self.call(dest, path, "org.freedesktop.DBus.Properties", "GetAll",
                         GLib.Variant("(s)", (iface,)), "(a{sv})")[0]

    def item(self, service):
        return self.properties(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem")

    def tooltip(self, service):
        return self.item(service)["ToolTip"][2]

    def menu(self, service):
        """The menu as (revision, [(id, label, enabled, separator)])."""
        revision, (_root, _props, children) = self.call(
            service, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
            GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
        items = []
        for number, props, _sub in children:
            items.append((number, props.get("label", ""), props.get("enabled", True),
                          props.get("type", "standard") == "separator"))
        return revision, items

    def menu_texts(self, service):
        return [("---" if sep else label, enabled) for _n, label, enabled, sep in
                self.menu(service)[1]]

    def click(self, service, label):
        for number, text, _enabled, _sep in self.menu(service)[1]:
            if text == label:
                self.call(service, "/MenuBar", "com.canonical.dbusmenu", "Event",
                          GLib.Variant("(isvu)", (number, "clicked", GLib.Variant("i", 0), 0)))
                return
        raise Failure("no menu item " + label)

    def has_owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", GLib.Variant("(s)", (name,)), "(b)")[0]

    def activate(self, service):
        self.call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                  GLib.Variant("(ii)", (0, 0)))


# The sides the icon is drawn at, each for its size.
ICON_SIDES = [16, 22, 24, 32, 48]


APP_ID = "com.larkspire.desktop"


def theme_icon_files(name):
    """The files of the icon theme (hicolor) that the name resolves to, in
    this session's data folders as a notification server looks them up."""
    folders = [os.environ.get("XDG_DATA_HOME", os.path.expanduser("~/.local/share"))]
    folders += os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(":")
    found = []
    for folder in folders:
        theme = os.path.join(folder, "icons", "hicolor")
        if not os.path.isdir(theme):
            continue
        for size in sorted(os.listdir(theme)):
            for ext in ("png", "svg"):
                path = os.path.join(theme, size, "apps", f"{name}.{ext}")
                if os.path.isfile(path):
                    found.append(path)
    return found


def expect_application_icon(note, in_theme):
    """A notification names the application's icon, and the icon can be
    shown: found in the theme, or else drawn into the notification."""
    expect(note["icon"] == APP_ID, f"app_icon {note['icon']!r}")
    expect(note["actions"] == [], "no actions")
    expect(bool(theme_icon_files(APP_ID)) == in_theme, f"theme files {theme_icon_files(APP_ID)}")
    image = note["image"]
    if in_theme:
        expect(image is None, "an image beside an icon the theme has")
        return
    expect(image is not None, "no image where the theme has no icon")
    expect((image["width"], image["height"], image["channels"], image["bits"], image["alpha"]) ==
           (48, 48, 4, 8, True), f"image {image}")
    expect(image["rowstride"] == 48 * 4 and image["bytes"] == 48 * 48 * 4, f"image {image}")


def install_theme_icon(side=48):
    """Puts a drawing of the application's icon into this session's hicolor
    theme, as the installed program has it."""
    import struct
    import zlib
    folder = os.path.join(os.environ["XDG_DATA_HOME"], "icons", "hicolor", f"{side}x{side}", "apps")
    os.makedirs(folder, exist_ok=True)
    row = b"\0" + bytes([0x11, 0x73, 0xD4, 255]) * side
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(row * side)) + chunk(b"IEND", b""))
    with open(os.path.join(folder, APP_ID + ".png"), "wb") as f:
        f.write(png)


def pixmap_sides(pixmaps):
    return [(width, height) for width, height, _data in pixmaps]


def pixel_argb(pixmaps, x, y, side=32):
    """One pixel of the icon drawn at that side (ARGB32, network order)."""
    expect(pixmap_sides(pixmaps) == [(s, s) for s in ICON_SIDES],
           f"icon sizes {pixmap_sides(pixmaps)}")
    _width, _height, data = next(p for p in pixmaps if p[0] == side)
    at = (y * side + x) * 4
    return tuple(data[at:at + 4])


def x_windows(name, min_width=0):
    """Visible windows of that name at least min_width pixels wide."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           capture_output=True, text=True).stdout.split()
    if min_width == 0:
        return found
    wide = []
    for window in found:
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window],
                                  capture_output=True, text=True).stdout
        size = re.search(r"Geometry: (\d+)x(\d+)", geometry)
        if size and int(size.group(1)) >= min_width:
            wide.append(window)
    return wide


def close_window(window_id):
    """Asks a window to close as a window manager would (WM_DELETE_WINDOW)."""
    import ctypes
    import ctypes.util

    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise Failure("no X display")
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = int(window_id)
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.client.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, int(window_id), 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)
