"""GNOME Shell as a run's desktop: `gnome-shell --headless --wayland` on a
virtual monitor, in the run's private session bus, HOME and XDG folders,
with what a GNOME session would have started beside it: a system bus of its
own (the shell asks logind there), the settings store (dconf) and the shell's
notification service (a gjs program the session bus would start on demand;
the run's bus starts nothing). Each is waited for through what it publishes
and ended with the run, with every helper the shell started (Xwayland).

    shell = GnomeShell(path=[folder of the program])
    program = Process(..., env=shell.client_env())
    shell.windows()               # the shell's own list: app id, focus, size
    shell.close_focused_window()  # Alt+F4, as a user closes a window
    shell.screenshot(path)        # gnome-screenshot; window=True: the focused window
    shell.notifications()         # the Notify calls on the bus and their answers
    shell.stop()
"""
import os
import signal
import subprocess
import threading
import time

from gi.repository import Gio, GLib

from harness.e2e_support import DEADLINE, Process, bus_name_owned, expect, wait_for

# The system bus of a session, as Debian's system bus would be for it, but
# open to everything: nothing on it but what the shell asks for.
SYSTEM_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

# evdev key codes
KEY_ESC, KEY_LEFTALT, KEY_LEFTSHIFT, KEY_F4 = 1, 56, 42, 62

SHELL = "org.gnome.Shell"
NOTIFICATIONS = "org.freedesktop.Notifications"
REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
# The shell lets its portal backend read its windows (org.gnome.Shell.Introspect)
# and refuses everyone else; the test takes that name on its own bus to read them.
PORTAL_BACKEND = "org.freedesktop.impl.portal.desktop.gnome"


def _session_connection():
    """A connection of its own to the session bus (not the shared one)."""
    address = Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None)
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
             Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def _call(conn, dest, path, iface, method, args=None, reply=None):
    result = conn.call_sync(dest, path, iface, method, args,
                            GLib.VariantType(reply) if reply else None,
                            Gio.DBusCallFlags.NONE, int(DEADLINE * 1000), None)
    return result.unpack() if result is not None else None


def _descendants(pid):
    """The living processes below pid (zombies count as ended)."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != "Z":
            parents.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in parents.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def _alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def _command(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


class SystemBus:
    """A private system bus: dbus-daemon with a system-bus-like configuration
    in a folder of the run's."""

    def __init__(self, folder):
        os.makedirs(folder, mode=0o700, exist_ok=True)
        socket_path = os.path.join(folder, "system_bus_socket")
        config = os.path.join(folder, "system-bus.conf")
        with open(config, "w", encoding="utf-8") as f:
            f.write(SYSTEM_BUS_CONFIG.format(socket=socket_path))
        self.process = Process("system bus", ["dbus-daemon", "--nofork", "--print-address",
                                              "--config-file", config])
        self.address = wait_for("the system bus's address", lambda: next(
            (line for line in self.process.stdout_lines() if line.startswith("unix:")), None))

    def stop(self):
        self.process.stop()


class NotificationMonitor:
    """Every Notify call on the session bus, and its answer, as a D-Bus monitor
    sees them (the bus lets its own user monitor it). Each call is a dict of its
    sender, destination and arguments; "answer" is ("id", N) once answered,
    ("error", NAME) if refused."""

    RULES = ["type='method_call',interface='org.freedesktop.Notifications',member='Notify'",
             "type='method_return'", "type='error'"]

    def __init__(self):
        self.lock = threading.Lock()
        self.calls = {}  # (sender, serial) -> call, in arrival order
        self.conn = _session_connection()
        self.name = self.conn.get_unique_name()
        self.conn.add_filter(self._seen)
        _call(self.conn, "org.freedesktop.DBus", "/org/freedesktop/DBus",
              "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
              GLib.Variant("(asu)", (self.RULES, 0)))

    def _seen(self, _conn, message, incoming):
        # The bus's own answers to this connection go on to GDBus; a monitor
        # may send nothing, so every other message stops here.
        if not incoming or message.get_destination() == self.name:
            return message
        kind = message.get_message_type()
        with self.lock:
            if kind == Gio.DBusMessageType.METHOD_CALL:
                self._call(message)
            elif kind in (Gio.DBusMessageType.METHOD_RETURN, Gio.DBusMessageType.ERROR):
                call = self.calls.get((message.get_destination(), message.get_reply_serial()))
                if call is not None:
                    if kind == Gio.DBusMessageType.ERROR:
                        call["answer"] = ("error", message.get_error_name())
                    else:
                        call["answer"] = ("id", message.get_body().unpack()[0])
        return None

    def _call(self, message):
        body = message.get_body()
        if body is None or body.get_type_string() != "(susssasa{sv}i)":
            return
        app, replaces, icon, summary, text, actions, hints, timeout = body.unpack()
        if "image-data" in hints:
            width, height = hints["image-data"][:2]
            hints["image-data"] = f"{width}x{height}"
        self.calls[(message.get_sender(), message.get_serial())] = {
            "sender": message.get_sender(), "destination": message.get_destination(),
            "app_name": app, "replaces": replaces, "icon": icon, "summary": summary,
            "body": text, "actions": actions, "hints": hints, "timeout": timeout,
            "answer": None}

    def notifications(self):
        with self.lock:
            return [dict(call) for call in self.calls.values()]

    def stop(self):
        self.conn.close_sync(None)


class RemoteDesktop:
    """A user's keyboard and pointer, given through mutter's remote desktop
    session: the headless shell has no input device of its own, and a window
    gets the keyboard only once a keyboard exists. The session lasts while
    this connection does."""

    SESSION = "org.gnome.Mutter.RemoteDesktop.Session"

    def __init__(self, conn):
        self.conn = conn
        self.path = _call(conn, REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop",
                          REMOTE_DESKTOP, "CreateSession", None, "(o)")[0]
        self._session("Start")

    def _session(self, method, args=None):
        return _call(self.conn, REMOTE_DESKTOP, self.path, self.SESSION, method, args)

    def press(self, *codes):
        """The keys pressed in order and released in the reverse order (a chord)."""
        for code in codes:
            self._session("NotifyKeyboardKeycode", GLib.Variant("(ub)", (code, True)))
        for code in reversed(codes):
            self._session("NotifyKeyboardKeycode", GLib.Variant("(ub)", (code, False)))

    def stop(self):
        try:
            self._session("Stop")
        except GLib.Error:
            pass  # the shell has gone, and the session with it


class GnomeShell:
    """GNOME Shell headless on Wayland (see the module's text). `path` adds
    folders to the shell's PATH: the shell counts a desktop entry as an
    installed application only where its Exec is found there."""

    SOCKET = "larkspire-gnome"
    WIDTH, HEIGHT = 1280, 800

    def __init__(self, path=()):
        runtime = os.environ["XDG_RUNTIME_DIR"]
        self.system_bus = SystemBus(os.path.join(runtime, "gnome-system-bus"))
        self.started = [self.system_bus]
        # The processes below the shell as it is asked to end, and what they ran.
        self.helpers, self.helper_commands = [], {}
        try:
            self._start(runtime, path)
        except BaseException:
            self.stop()
            raise

    def _start(self, runtime, path):
        # The shell warns once per user that it has no screen lock without
        # GNOME's display manager; this user has seen it, so that the banners
        # on the screen are the run's own.
        userdata = os.path.join(os.environ["XDG_DATA_HOME"], "gnome-shell")
        os.makedirs(userdata, exist_ok=True)
        open(os.path.join(userdata, "lock-warning-shown"), "a").close()
        # The settings store the shell writes through (its notification
        # sources, for one); a session's bus would start it on demand.
        self.dconf = self._keep(Process("dconf", ["/usr/libexec/dconf-service"]))
        wait_for("dconf on the bus", lambda: bus_name_owned("ca.desrt.dconf"))
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND")}
        env.update(DBUS_SYSTEM_BUS_ADDRESS=self.system_bus.address,
                   XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME",
                   PATH=os.pathsep.join([*path, env.get("PATH", "/usr/bin:/bin")]))
        self.process = self._keep(Process("gnome-shell", [
            "gnome-shell", "--headless", "--wayland", "--wayland-display", self.SOCKET,
            "--virtual-monitor", f"{self.WIDTH}x{self.HEIGHT}"], env=env))
        socket_path = os.path.join(runtime, self.SOCKET)
        wait_for("the shell's Wayland socket", lambda: os.path.exists(socket_path))
        wait_for("the shell on the bus", lambda: bus_name_owned(SHELL))
        self.bus = _session_connection()
        self.unique_name = _call(self.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "GetNameOwner",
                                 GLib.Variant("(s)", (SHELL,)), "(s)")[0]
        # Started once the shell is on the bus: it ends when the shell leaves it.
        self.notification_service = self._keep(Process("gnome-shell notifications", [
            "gjs", "/usr/share/gnome-shell/org.gnome.Shell.Notifications"]))
        wait_for("the shell's notification service", lambda: bus_name_owned(NOTIFICATIONS))
        self.monitor = self._keep(NotificationMonitor())
        wait_for("mutter's remote desktop", lambda: bus_name_owned(REMOTE_DESKTOP))
        self.input = RemoteDesktop(self.bus)
        self._leave_overview()
        self._take_portal_backend_name()

    def _keep(self, thing):
        self.started.append(thing)
        return thing

    def overview_active(self):
        return _call(self.bus, SHELL, "/org/gnome/Shell", "org.freedesktop.DBus.Properties",
                     "Get", GLib.Variant("(ss)", (SHELL, "OverviewActive")), "(v)")[0]

    def _leave_overview(self):
        """A session starts in the overview; the user leaves it with Escape, as
        one does before working in a window (a new window is focused then)."""
        wait_for("the overview of the shell's start", self.overview_active)
        def left():
            # Pressed again while the overview stays (a key may come during
            # its opening animation); where nothing is open, Escape does nothing.
            if self.overview_active():
                self.input.press(KEY_ESC)
                return False
            return True
        wait_for("the overview to close", left, interval=0.5)

    def _take_portal_backend_name(self):
        self.portal_name = _session_connection()
        reply = _call(self.portal_name, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                      "org.freedesktop.DBus", "RequestName",
                      GLib.Variant("(su)", (PORTAL_BACKEND, 4)), "(u)")[0]  # DO_NOT_QUEUE
        expect(reply == 1, f"the name {PORTAL_BACKEND} was taken ({reply})")

    def client_env(self):
        """The environment of a program on the shell's display, with no X display."""
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env.update(WAYLAND_DISPLAY=self.SOCKET, GDK_BACKEND="wayland",
                   XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME")
        return env

    def windows(self):
        """The shell's normal windows as it lists them to its portal backend:
        dicts of app-id (the installed entry's file name when the shell tied
        the window to it, else "window:N"), wm-class (the Wayland app id),
        title, has-focus, width and height."""
        def listed():
            try:
                return _call(self.portal_name, "org.gnome.Shell.Introspect",
                             "/org/gnome/Shell/Introspect", "org.gnome.Shell.Introspect",
                             "GetWindows", None, "(a{ta{sv}})")
            except GLib.Error as error:
                # The shell hears of the name's new owner on its own time.
                if "AccessDenied" in str(error):
                    return None
                raise
        return list(wait_for("the shell's window list", listed)[0].values())

    def window_of(self, wm_class):
        return next((w for w in self.windows() if w.get("wm-class") == wm_class), None)

    def close_focused_window(self):
        """Alt+F4: the shell asks the focused window to close (xdg_toplevel.close)."""
        self.input.press(KEY_LEFTALT, KEY_F4)

    def press_shift(self):
        """A key with no effect of its own, as from a user at the keyboard: the
        shell keeps a banner up while nobody is at the computer, and takes it
        down (showing the next one) a little after someone is."""
        self.input.press(KEY_LEFTSHIFT)

    def screenshot(self, path, window=False):
        """The screen (or, with window, the focused window) as gnome-screenshot
        saves it, through the shell's screenshot service."""
        command = ["gnome-screenshot", "-f", path] + (["-w"] if window else [])
        if os.path.exists(path):
            os.unlink(path)
        subprocess.run(command, env=self.client_env(), capture_output=True, timeout=60)
        expect(os.path.exists(path), f"gnome-screenshot saved no {path}")
        return path

    # Where the shell draws a notification's banner on this monitor: 500
    # pixels wide below the top bar, its background this grey.
    BANNER = (390, 36, 500, 76)
    BANNER_GREY = b"\x3f\x3f\x3f"

    def screenshot_banner(self, path, unlike=None):
        """Saves the screen once the shell shows a notification's banner (and
        not the banner whose pixels are `unlike`); gives the banner's pixels."""
        x, y, width, height = self.BANNER
        def shown():
            self.screenshot(path)
            area = subprocess.run(["/usr/bin/convert", path, "-crop", f"{width}x{height}+{x}+{y}",
                                   "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
            middle = height // 2 * width * 3
            edges = area[middle + 30:middle + 33] + area[middle + (width - 30) * 3:][:3]
            return area if edges == self.BANNER_GREY * 2 and area != unlike else None
        return wait_for("the shell to show a banner", shown, interval=0.2)

    def notifications(self, to_shell=True):
        """The Notify calls seen on the bus: those the notification service
        passed to the shell itself (to_shell), or those sent to the service's
        name (org.freedesktop.Notifications) by its clients."""
        shell = {SHELL, self.unique_name}
        return [n for n in self.monitor.notifications()
                if (n["destination"] in shell) == to_shell]

    def stop(self):
        """Ends everything it started, the shell's helpers too; gives the
        helpers (as "pid command") that were still running once the shell had
        ended, which it then ended itself."""
        if getattr(self, "input", None) is not None:
            self.input.stop()
            self.input = None
        for conn in ("portal_name", "bus"):
            if getattr(self, conn, None) is not None:
                getattr(self, conn).close_sync(None)
                setattr(self, conn, None)
        shell = getattr(self, "process", None)
        if shell is not None and shell.popen.poll() is None:
            self.helpers = _descendants(shell.popen.pid)
            self.helper_commands = {pid: _command(pid) for pid in self.helpers}
        for thing in reversed(self.started):
            thing.stop()
        self.started = []
        left = []
        end = time.monotonic() + 10
        for pid in self.helpers:
            while _alive(pid) and time.monotonic() < end:
                time.sleep(0.05)
            if _alive(pid):
                left.append(f"{pid} {self.helper_commands.get(pid, '?')}")
                os.kill(pid, signal.SIGKILL)
        self.helpers = []
        self.outlived = left
        return left
