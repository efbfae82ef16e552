"""A private desktop session for the program's benchmarks and soak: its own
display (an X display, or a Wayland compositor's: weston's or sway's headless
backend, or GNOME Shell's), session bus (no service directories), HOME, XDG folders and pipe
folder, the tray host and notification doubles, and the end of every process
started in it, also those that outlived their parents."""
import os
import shutil
import signal
import subprocess
import tempfile
import time

from harness import private_session
from harness.private_session import become_subreaper, end_every_child, private_env, start_xvfb
# Re-exported for the benchmarks and the soak.
from harness.measure_memory import descendants, pss_kib  # noqa: F401

become_subreaper()


def status_field(pid, name):
    """A kB figure of /proc/PID/status (VmRSS, ...), 0 when the process is gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(name + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def cpu_ticks(pids):
    """User and system time of these processes, in clock ticks."""
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total


def by_process(pid, measure):
    """measure(pid) of the process ("host") and of its descendants, summed by
    their names (WebKit's web and network processes)."""
    parts = {}
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/comm") as f:
                name = "host" if p == pid else f.read().strip()
        except OSError:
            continue
        parts[name] = parts.get(name, 0) + measure(p)
    return parts


def cpu_ticks_by_process(pid):
    """CPU time in clock ticks, by process name (see by_process)."""
    return by_process(pid, lambda p: cpu_ticks([p]))


def descriptors(pid):
    try:
        return len(os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return 0


APP_ID = "com.larkspire.desktop"
DISPLAYS = ("xvfb", "weston", "sway", "gnome")


class Session:
    """display: "xvfb" (the default), "weston", "sway" or "gnome" (GNOME
    Shell headless on Wayland)."""

    def __init__(self, reduced_motion=False, display="xvfb"):
        self.reduced_motion = reduced_motion
        self.display = display

    def __enter__(self):
        self.started = []
        self.xvfb = self.compositor = self.bus = self.doubles = self.top = None
        self.saved_environ = dict(os.environ)
        try:
            return self._enter()
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def _enter(self):
        self.top = tempfile.mkdtemp(prefix="larkspire-bench-")
        env = private_env(self.top, GTK_A11Y="none")
        self.pipes = env["LARKSPIRE_PIPE_DIR"]
        if self.reduced_motion:
            # GTK's animation switch is what the web view reports to the page
            # as prefers-reduced-motion. On X11 without a settings daemon GTK
            # reads it from settings.ini; on Wayland from GSettings, which
            # reads a key file of the session's here.
            os.makedirs(os.path.join(self.top, "config", "gtk-3.0"))
            with open(os.path.join(self.top, "config", "gtk-3.0", "settings.ini"), "w") as f:
                f.write("[Settings]\ngtk-enable-animations=false\n")
            os.makedirs(os.path.join(self.top, "config", "glib-2.0", "settings"))
            with open(os.path.join(self.top, "config", "glib-2.0", "settings", "keyfile"),
                      "w") as f:
                f.write("[org/gnome/desktop/interface]\nenable-animations=false\n")
        env["GSETTINGS_BACKEND"] = "keyfile"
        if self.display == "xvfb":
            self.xvfb, env["DISPLAY"] = start_xvfb()
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--config-file", os.path.join(private_session.HERE, "session-bus.conf"),
             "--nofork", "--print-address"], env=env, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.stdout.readline().strip()
        self.env = env
        # The doubles (and our own D-Bus calls) find the bus through os.environ.
        os.environ.clear()
        os.environ.update(env)
        if self.display != "xvfb":
            from harness import e2e_support, gnome_shell
            self.compositor = {"weston": e2e_support.Weston, "sway": e2e_support.Sway,
                               "gnome": gnome_shell.GnomeShell}[self.display]()
            if self.display == "sway":
                # A keyboard on the seat, so that a window can have the focus.
                self.compositor.seat()
            self.env = env = self.compositor.client_env()
        from harness.e2e_support import Doubles
        # GNOME Shell serves the notifications itself.
        flags = ["--no-notifications"] if self.display == "gnome" else []
        self.doubles = Doubles(os.path.join(self.top, "doubles.jsonl"), *flags)
        return self

    def start(self, argv, env=None, **kwargs):
        """Starts a process in the session; env adds variables to the session's."""
        process = subprocess.Popen(argv, env=dict(self.env, **(env or {})), **kwargs)
        self.started.append(process)
        return process

    def standin(self, standin, scenario=None, serving=None):
        """Starts the stand-in, its demo or a scenario; waits for its status
        socket when it serves from the start (the demo does; serving=True says
        a scenario's first phase does)."""
        argv = ["/usr/bin/python3", standin, "--dir", self.pipes]
        argv += ["--scenario", scenario] if scenario else ["--demo"]
        process = self.start(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if serving is None:
            serving = scenario is None
        if serving:
            end = time.monotonic() + 30
            while not os.path.exists(os.path.join(self.pipes, "larkspire-ui")):
                if time.monotonic() > end:
                    raise RuntimeError("the stand-in endpoint did not start")
                time.sleep(0.05)
        return process

    def window(self, title, timeout=60, app_id=APP_ID):
        """A window of that title (on X11) or application id (on sway): an X
        window id, sway's window node, or (on weston, which tells nothing of
        its windows) None."""
        end = time.monotonic() + timeout
        if self.display == "weston":
            return None
        if self.display == "gnome":
            while time.monotonic() < end:
                found = self.compositor.window_of(app_id)
                if found:
                    return dict(found, app_id=app_id)
                time.sleep(0.1)
            raise RuntimeError(f"no window {app_id!r} on GNOME Shell")
        if self.display == "sway":
            while time.monotonic() < end:
                found = self.compositor.window_of(app_id)
                if found:
                    return found
                time.sleep(0.05)
            raise RuntimeError(f"no window {app_id!r} on sway")
        while time.monotonic() < end:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                    "^" + title + "$"], env=self.env, capture_output=True,
                                   text=True).stdout.split()
            if found:
                return found[0]
            time.sleep(0.05)
        raise RuntimeError(f"no window {title!r}")

    def focus(self, window):
        if self.display == "sway":
            app_id = window["app_id"]
            self.compositor.msg(f'[app_id="{app_id}"]', "focus")
            end = time.monotonic() + 30
            while not (self.compositor.window_of(app_id) or {}).get("focused"):
                if time.monotonic() > end:
                    raise RuntimeError("the window did not get the focus on sway")
                time.sleep(0.05)
            return
        if self.display == "gnome":
            # The shell gives a new window the focus itself.
            end = time.monotonic() + 30
            while not (self.compositor.window_of(window["app_id"]) or {}).get("has-focus"):
                if time.monotonic() > end:
                    raise RuntimeError("the window did not get the focus on GNOME Shell")
                time.sleep(0.1)
            return
        if self.display != "xvfb":
            raise RuntimeError(f"no window gets the focus on {self.display}")
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)

    def __exit__(self, *exc):
        for process in reversed(self.started):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.doubles is not None:
            self.doubles.stop()
        if self.compositor is not None:
            self.compositor.stop()
        for process in (self.bus, self.xvfb):
            if process is not None:
                process.terminate()
                process.wait()
        end_every_child()
        os.environ.clear()
        os.environ.update(self.saved_environ)
        if self.top is not None:
            shutil.rmtree(self.top, ignore_errors=True)
        return False
