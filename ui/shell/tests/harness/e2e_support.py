"""Processes, waiting and D-Bus calls for the runs of the whole program and of
the tray harness, and the desktop components a run starts in its session."""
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


class OutOfTime(Failure):
    """The run's own limit ran out (harness.private_session.play): raised in
    whatever the scenario was doing, and told what it was waiting for."""


def wait_for(what, probe, timeout=DEADLINE, interval=0.05):
    """Calls probe until it gives something true; fails after timeout seconds."""
    end = time.monotonic() + timeout
    try:
        while True:
            value = probe()
            if value:
                return value
            if time.monotonic() > end:
                raise Failure("timed out waiting for " + what)
            time.sleep(interval)
    except OutOfTime as out_of_time:
        raise OutOfTime(f"{out_of_time}, waiting for {what}") from None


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
        except OutOfTime as out_of_time:
            raise OutOfTime(f"{out_of_time}, waiting for {self.name} to end") from None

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

    def wait_host_read(self, value, after=0):
        """Until an item has read IsStatusNotifierHostRegistered as `value` and
        taken the answer, counting only reads after the first `after` of them."""
        def taken():
            numbers = {e["read"] for e in self.events("host-read-taken")}
            return any(e["value"] == value and e["read"] in numbers
                       for e in self.events("host-read")[after:])
        wait_for(f"the host to be read as {value} and the answer taken", taken)

    def host_registers(self):
        """A --no-host watcher gains its host."""
        self.process.popen.send_signal(signal.SIGUSR1)
        wait_for("the host to register", lambda: self.events("host"))

    def stop(self):
        self.process.stop()


class Portal:
    """The settings portal double (portal_double.py) on the run's bus, owning
    org.freedesktop.portal.Desktop with org.freedesktop.appearance
    color-scheme at `color_scheme`: `version` 2 has ReadOne, 1 only Read;
    `key=False` serves no such setting until set_color_scheme() gives it one;
    `answer=False` never answers a read. Ready once it owns the name."""

    def __init__(self, record, color_scheme, version=2, key=True, answer=True):
        flags = ["--color-scheme", str(color_scheme), "--version", str(version),
                 "--record", record] + ([] if key else ["--no-key"]) + (
                     [] if answer else ["--no-answer"])
        self.record = record
        self.process = Process("settings portal", [
            "/usr/bin/python3", os.path.join(HERE, "portal_double.py"), *flags], stdin=True)
        self.process.wait_stdout("ready")

    def _command(self, line, done):
        before = self.process.stdout_lines().count(done)
        self.process.send(line)
        wait_for(f"the portal to print {done!r}",
                 lambda: self.process.stdout_lines().count(done) > before)

    def set_color_scheme(self, n):
        """Changes the value and emits SettingChanged; returns once emitted."""
        self._command(f"color-scheme {n}", f"changed {n}")

    def signal(self, namespace, key, value):
        """Emits SettingChanged(namespace, key, value), `value` in GVariant
        text form ("'dark'", "uint32 1"), serving what it served before."""
        self._command(f"signal {namespace} {key} {value}", "signalled")

    def calls(self, method=None):
        """The calls it has answered, in order: {"method", "args", "sender"}."""
        if not os.path.exists(self.record):
            return []
        with open(self.record, encoding="utf-8") as f:
            found = [json.loads(line) for line in f if line.strip()]
        return [c for c in found if method is None or c["method"] == method]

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

    def program(self, env=None):
        return self.keep(Process("program", [self.args.program], env=env))

    def endpoint(self, phases):
        """The stand-in endpoint playing `phases`, one after the other on next()."""
        from harness.program import Endpoint  # which imports this module
        return self.keep(Endpoint(self.args.standin, phases))

    def activation_host(self, display):
        """The test host with a window of its own on a Wayland display
        (activation_host.py), shown there."""
        host = os.path.join(HERE, "activation_host.py")
        h = self.keep(Process("test-host", ["/usr/bin/python3", host], stdin=True,
                              env=display.client_env()))
        h.wait_stdout("ready")
        return h

    def doubles(self, *flags):
        record = os.path.join(RUN_DIR, f"doubles-{len(self.started)}.jsonl")
        return self.keep(Doubles(record, *flags))

    def portal(self, color_scheme, version=2, key=True, answer=True):
        """The settings portal double (see Portal)."""
        record = os.path.join(RUN_DIR, f"portal-{len(self.started)}.jsonl")
        return self.keep(Portal(record, color_scheme, version, key, answer))

    # The desktop's own components, in this run's display and bus.

    def window_manager(self, compositor=False):
        return self.keep(WindowManager(compositor))

    def panel(self, **config):
        """xfce4-panel with one panel holding its notification area (see
        Panel); xfconfd, which keeps its settings, is started first."""
        return self.keep(Panel(self.keep(Xfconf()), **config))

    def dunst(self):
        return self.keep(Dunst())

    def xsettings(self, settings):
        return self.keep(XSettings(settings))

    def gsettings(self):
        return self.keep(GSettings())

    def weston(self):
        return self.keep(Weston())

    def sway(self, config=""):
        return self.keep(Sway(config))

    def gnome_shell(self, path=()):
        """GNOME Shell headless on Wayland, with its system bus, settings store
        and notification service (gnome_shell.py); `path` goes on its PATH."""
        from harness.gnome_shell import GnomeShell
        return self.keep(GnomeShell(path))

    def artifact(self, name):
        """Where a run's screenshot of that name goes (kept after the run)."""
        folder = getattr(self.args, "artifacts", None) or os.path.join(RUN_DIR, "artifacts")
        os.makedirs(folder, exist_ok=True)
        return os.path.join(folder, name)

    def finish(self):
        for thing in reversed(self.started):
            thing.stop()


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
    """Puts a drawing of the application's icon into this session's data
    folder with the hicolor theme's index, as a data folder holding the
    installed program has it (/usr/share with Debian's hicolor theme)."""
    import shutil
    import struct
    import zlib
    theme = os.path.join(os.environ["XDG_DATA_HOME"], "icons", "hicolor")
    folder = os.path.join(theme, f"{side}x{side}", "apps")
    os.makedirs(folder, exist_ok=True)
    shutil.copy("/usr/share/icons/hicolor/index.theme", theme)
    row = b"\0" + bytes([0x11, 0x73, 0xD4, 255]) * side
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(row * side)) + chunk(b"IEND", b""))
    with open(os.path.join(folder, APP_ID + ".png"), "wb") as f:
        f.write(png)


def tray_icon_design(side):
    """The tray icon's design at that side, as rows of pixel codes, read from
    the program's own table (tray_icon_designs.hpp)."""
    designs = os.path.join(HERE, "..", "..", "host", "tray", "tray_icon_designs.hpp")
    with open(designs, encoding="utf-8") as f:
        text = f.read()
    body = re.search(r"side_%d\{(.*?)\};" % side, text, re.S)
    return re.findall(r'"([.ABCHQW]+)"', body.group(1)) if body else None


def drawn_design_side(rows, box, colour):
    """The side of the tray design that the pixels of a screenshot show at
    box (the box of exactly `colour`), unscaled: every opaque colour pixel
    and every white pixel of the design where it should be; None if no
    design fits."""
    for side in ICON_SIDES:
        design = tray_icon_design(side)
        cs = [(x, y) for y, row in enumerate(design) for x, code in enumerate(row) if code == "C"]
        x0, y0 = min(p[0] for p in cs), min(p[1] for p in cs)
        if (max(p[0] for p in cs) - x0 + 1, max(p[1] for p in cs) - y0 + 1) != box[2:]:
            continue
        want = {"C": colour, "W": (255, 255, 255)}
        if all(rows[box[1] + y - y0][box[0] + x - x0] == want[code]
               for y, row in enumerate(design) for x, code in enumerate(row) if code in want):
            return side
    return None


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


# ---- real desktop components ------------------------------------------------
# Each is started in the run's private display, bus and XDG folders, stopped
# with the run, and waited for through what it publishes (a bus name, an X
# selection or property), never a fixed sleep.

def bus_name_owned(name):
    try:
        return Bus().has_owner(name)
    except GLib.Error:
        return False


def _x11():
    import ctypes
    import ctypes.util
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def selection_owner(name):
    """The window owning the X selection of that name, or 0."""
    x11 = _x11()
    display = x11.XOpenDisplay(None)
    if not display:
        raise Failure("no X display")
    try:
        return x11.XGetSelectionOwner(display, x11.XInternAtom(display, name.encode(), 0))
    finally:
        x11.XCloseDisplay(display)


def window_geometry(window):
    """(x, y, width, height) of a window, in root coordinates."""
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    field = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height"))


def screenshot(path, geometry=None, zoom=1):
    """Saves the screen, or the part (x, y, width, height) of it, as a PNG;
    zoom > 1 enlarges it without smoothing, to see the pixels."""
    command = ["/usr/bin/import", "-window", "root"]
    if geometry:
        x, y, width, height = geometry
        command += ["-crop", f"{width}x{height}+{x}+{y}", "+repage"]
    if zoom > 1:
        command += ["-filter", "point", "-resize", f"{zoom * 100}%"]
    subprocess.run(command + [path], check=True, capture_output=True)
    return path


def png_pixels(path):
    """(width, height, rows of (r, g, b)) of a PNG that ImageMagick wrote."""
    ppm = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "ppm:-"],
                         capture_output=True, check=True).stdout
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    width, height = int(header.group(1)), int(header.group(2))
    data = ppm[header.end():]
    rows = [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]
    return width, height, rows


class WindowManager:
    """xfwm4, without its compositor unless asked for it: with it, xfwm4
    composites the screen, and GTK may draw a window's title bar itself
    (GTK_CSD=1 in the window's program)."""

    def __init__(self, compositor=False):
        self.process = Process("xfwm4", ["xfwm4", "--compositor=" + ("on" if compositor else "off"),
                                         "--sm-client-disable"])
        wait_for("the window manager", lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
            text=True).stdout)

    def stop(self):
        self.process.stop()


class Xfconf:
    """xfconfd, the settings store the panel reads; it keeps them under the
    run's XDG_CONFIG_HOME."""

    def __init__(self):
        self.process = Process("xfconfd", ["/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"])
        wait_for("xfconfd on the bus", lambda: bus_name_owned("org.xfce.Xfconf"))

    def stop(self):
        self.process.stop()


PANEL_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="{size}"/>
      <property name="icon-size" type="uint" value="{icon_size}"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
"""


class Panel:
    """xfce4-panel across the top of the screen with its notification area
    (the systray plugin): a StatusNotifierWatcher and host on the bus, and
    the XEmbed tray (the _NET_SYSTEM_TRAY_S0 selection). Size and icon size
    default to those of Xfce's own first panel."""

    WATCHER = "org.kde.StatusNotifierWatcher"

    def __init__(self, xfconf, size=26, icon_size=16):
        folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "xfce4", "xfconf",
                              "xfce-perchannel-xml")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "xfce4-panel.xml"), "w", encoding="utf-8") as f:
            f.write(PANEL_CONFIG.format(size=size, icon_size=icon_size))
        self.xfconf = xfconf
        self.process = Process("xfce4-panel", ["xfce4-panel"])
        wait_for("the panel's StatusNotifierWatcher", lambda: bus_name_owned(self.WATCHER))
        wait_for("the panel's XEmbed tray", lambda: selection_owner("_NET_SYSTEM_TRAY_S0"))
        self.window = wait_for("the panel's window", lambda: x_windows("^xfce4-panel$", 300))[0]

    def geometry(self):
        return window_geometry(self.window)

    def registered_items(self):
        """What the panel's watcher holds: "BUS-NAME/PATH" for each item."""
        return Bus().call(self.WATCHER, "/StatusNotifierWatcher",
                          "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (self.WATCHER, "RegisteredStatusNotifierItems")),
                          "(v)")[0]

    def item_registered(self, service):
        return any(entry.split("/", 1)[0] == service for entry in self.registered_items())

    def screenshot(self, path, zoom=1):
        return screenshot(path, self.geometry(), zoom)

    def stop(self):
        self.process.stop()


class Dunst:
    """dunst, the notification server, with its packaged configuration."""

    NAME = "org.freedesktop.Notifications"

    def __init__(self):
        self.process = Process("dunst", ["dunst"])
        wait_for("dunst on the bus", lambda: bus_name_owned(self.NAME))

    def history(self):
        """The notifications dunst has put away, newest first, as plain dicts."""
        out = subprocess.run(["dunstctl", "history"], capture_output=True, text=True,
                             check=True).stdout
        return [{key: value["data"] for key, value in entry.items()}
                for entry in json.loads(out)["data"][0]]

    def close_all(self):
        """Closes what dunst shows: it goes to the history."""
        subprocess.run(["dunstctl", "close-all"], check=True)

    def displayed(self):
        out = subprocess.run(["dunstctl", "count", "displayed"], capture_output=True,
                             text=True).stdout
        return int(out.strip() or 0)

    def window(self):
        """dunst's notification window while it shows one."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "Dunst"],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def stop(self):
        self.process.stop()


class XSettings:
    """xsettingsd, the X settings daemon of desktops without GNOME's: it serves
    its file's settings to the display's programs and takes a changed file on
    SIGHUP. Settings go by their XSETTINGS names ("Gtk/EnableAnimations"),
    with integer or text values."""

    def __init__(self, settings):
        self.path = os.path.join(RUN_DIR, "xsettingsd.conf")
        self.settings = {}
        self._write(dict(settings))
        self.process = Process("xsettingsd", ["xsettingsd", "-c", self.path])
        wait_for("the X settings manager", lambda: selection_owner("_XSETTINGS_S0"))
        self._wait_served()

    def set(self, name, value):
        """Changes one setting; returns once the daemon serves the new value."""
        self._write(dict(self.settings, **{name: value}))
        self.process.popen.send_signal(signal.SIGHUP)
        self._wait_served()

    def served(self):
        """What the display's settings manager holds now (dump_xsettings)."""
        out = subprocess.run(["dump_xsettings"], capture_output=True, text=True).stdout
        return dict(line.split(" ", 1) for line in out.splitlines() if " " in line)

    def _write(self, settings):
        self.settings = settings
        with open(self.path, "w", encoding="utf-8") as f:
            for name, value in settings.items():
                f.write(f"{name} {self._text(value)}\n")

    @staticmethod
    def _text(value):
        return f'"{value}"' if isinstance(value, str) else str(int(value))

    def _wait_served(self):
        wanted = {name: self._text(value) for name, value in self.settings.items()}
        wait_for(f"the X settings {wanted}",
                 lambda: all(self.served().get(k) == v for k, v in wanted.items()))

    def stop(self):
        self.process.stop()


class GSettings:
    """GNOME's settings store as a session has it: dconf's service on the run's
    bus, keeping its database under the run's XDG_CONFIG_HOME. A program reads
    it with `env` added to its environment."""

    NAME = "ca.desrt.dconf"
    env = {"GSETTINGS_BACKEND": "dconf"}

    def __init__(self):
        self.process = Process("dconf-service", ["/usr/libexec/dconf-service"])
        wait_for("dconf on the bus", lambda: bus_name_owned(self.NAME))

    def _gsettings(self, *args):
        return subprocess.run(["gsettings", *args], env=dict(os.environ, **self.env),
                              capture_output=True, text=True, timeout=30)

    def set(self, schema, key, value):
        """Writes one key (value in GVariant text); returns once it reads back."""
        done = self._gsettings("set", schema, key, value)
        expect(done.returncode == 0, f"gsettings set {schema} {key} {value}: {done.stderr}")
        wait_for(f"{schema} {key} to read {value}",
                 lambda: self._gsettings("get", schema, key).stdout.strip() == value)

    def stop(self):
        self.process.stop()


class Weston:
    """A Wayland display with no screen: weston's headless backend, on a
    socket of the run's own in its XDG_RUNTIME_DIR. It has no seat, so GTK
    clients print gdk_seat_get_keyboard criticals that belong to it."""

    SOCKET = "larkspire-wayland"
    SEAT_CRITICAL = "gdk_seat_get_keyboard: assertion 'GDK_IS_SEAT (seat)' failed"

    def __init__(self):
        self.process = Process("weston", ["weston", "--backend=headless-backend.so",
                                          "--socket=" + self.SOCKET, "--idle-time=0",
                                          "--no-config"])
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], self.SOCKET)
        wait_for("weston's socket", lambda: os.path.exists(path))

    def client_env(self):
        """The environment of a program on this display, with no X display."""
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env.update(WAYLAND_DISPLAY=self.SOCKET, GDK_BACKEND="wayland")
        return env

    def stop(self):
        self.process.stop()


# What a window sends the compositor when its size or limits change, and a
# new shared-memory buffer: never at an update of the page that changes no
# size, since the web view is drawn apart from the window.
WINDOW_REQUESTS = ("wl_shm.create_pool", "xdg_toplevel.set_min_size",
                   "xdg_toplevel.set_max_size", "xdg_surface.set_window_geometry")


def wire_requests(process, since):
    """The Wayland requests a process run with WAYLAND_DEBUG=client sent
    after its stderr line `since`, as interface.request names."""
    found = []
    for line in process.stderr_lines()[since:]:
        match = re.search(r"\]\s+-> (\w+)@\d+\.(\w+)\(", line)
        if match:
            found.append(f"{match.group(1)}.{match.group(2)}")
    return found


def settle_window(process, quiet=0.5, longest=5.0):
    """Waits until the window has sent none of its requests for `quiet`
    seconds, `longest` seconds at most. A new window's title-bar buttons play
    GTK's short transitions (about 200 ms) as the window maps, and each of
    their frames is a paint of the window; an update of the page never is."""
    end = time.monotonic() + longest
    since = len(process.stderr_lines())
    while time.monotonic() < end:
        time.sleep(quiet)
        sent = wire_requests(process, since)
        since = len(process.stderr_lines())
        if not any(request in WINDOW_REQUESTS for request in sent):
            return


def expect_frames_apart_from_window(process, commits, timeout=DEADLINE):
    """While the page changes, `commits` frames go out with none of the
    window's requests (counted once the window has settled)."""
    settle_window(process)
    since = len(process.stderr_lines())
    wait_for(f"{commits} frames of the changing page",
             lambda: wire_requests(process, since).count("wl_surface.commit") >= commits, timeout)
    sent = wire_requests(process, since)
    extra = {request: sent.count(request) for request in WINDOW_REQUESTS if sent.count(request)}
    expect(not extra, f"{extra} over {sent.count('wl_surface.commit')} frames of an unchanged "
           "window")


class Sway:
    """sway on its headless backend (wlroots, software rendering), a Wayland
    display with no screen and a seat with no devices. sway refuses to run as
    root, so it runs as nobody in a runtime folder of its own; its socket is
    linked into the run's XDG_RUNTIME_DIR, where the program and WebKit's
    sandbox look for it. `seat()` adds a virtual pointer and keyboard, which
    the seat needs before any window gets the keyboard focus. `config` adds
    lines to its configuration."""

    NOBODY = 65534
    SOCKET = "larkspire-sway"
    WIDTH, HEIGHT = 1280, 800

    def __init__(self, config=""):
        import tempfile
        # Outside the run's own folder, which nobody may not enter.
        self.top = tempfile.mkdtemp(prefix="larkspire-sway-")
        os.chmod(self.top, 0o755)
        self.runtime = os.path.join(self.top, "runtime")
        os.mkdir(self.runtime, 0o700)
        os.chown(self.runtime, self.NOBODY, self.NOBODY)
        path = os.path.join(self.top, "config")
        with open(path, "w", encoding="utf-8") as f:
            f.write(f"output HEADLESS-1 resolution {self.WIDTH}x{self.HEIGHT}\n{config}\n")
        os.chmod(path, 0o644)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.runtime, WLR_BACKENDS="headless",
                   WLR_LIBINPUT_NO_DEVICES="1")
        self.process = Process("sway", ["setpriv", f"--reuid={self.NOBODY}",
                                        f"--regid={self.NOBODY}", "--clear-groups",
                                        "sway", "-c", path], env=env)
        self.link = os.path.join(os.environ["XDG_RUNTIME_DIR"], self.SOCKET)
        self._seat = None
        try:
            # sway names its socket itself (wayland-N).
            self.socket = wait_for("sway's socket", lambda: next(
                (os.path.join(self.runtime, n) for n in sorted(os.listdir(self.runtime))
                 if n.startswith("wayland-") and not n.endswith(".lock")), None))
            self.ipc = wait_for("sway's IPC socket", lambda: next(
                (os.path.join(self.runtime, n) for n in os.listdir(self.runtime)
                 if n.startswith("sway-ipc.")), None))
        except Failure:
            self.stop()  # not yet kept by the run, which would stop it
            raise
        if os.path.lexists(self.link):
            os.unlink(self.link)
        # A hard link: a socket is reached by its inode, and WebKit's sandbox
        # binds the path it finds, which a symbolic link would leave dangling.
        os.link(self.socket, self.link)

    def client_env(self):
        """The environment of a program on this display, with no X display."""
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env.update(WAYLAND_DISPLAY=self.SOCKET, GDK_BACKEND="wayland")
        return env

    def seat(self):
        """The virtual pointer and keyboard (made once, kept while sway runs)."""
        if self._seat is None:
            from harness.wayland_seat import VirtualSeat
            self._seat = VirtualSeat(self.socket, self.WIDTH, self.HEIGHT)
        return self._seat

    def msg(self, *args):
        """swaymsg's answer, as JSON where it gives JSON."""
        out = subprocess.run(["swaymsg", "-s", self.ipc, "-r", *args], capture_output=True,
                             text=True, timeout=30).stdout
        try:
            return json.loads(out)
        except ValueError:
            return out

    def windows(self):
        """Every window of the tree: its app_id, pid, focus and rectangle."""
        found = []
        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.msg("-t", "get_tree"))
        return found

    def window_of(self, app_id):
        return next((w for w in self.windows() if w.get("app_id") == app_id), None)

    def stop(self):
        if self._seat is not None:
            self._seat.close()
        self.process.stop()
        if os.path.lexists(self.link):
            os.unlink(self.link)
        import shutil
        shutil.rmtree(self.top, ignore_errors=True)
