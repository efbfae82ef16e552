"""The real program as its user and administrator see it: its log lines on
standard error, its tray item, notifications and window, the page's reports
through the test-only page script, and the stand-in endpoint it reads.
"""
import json
import os
import re
import signal
import subprocess
from importlib.machinery import SourceFileLoader

from harness.e2e_support import (Bus, Failure, Process, RUN_DIR, close_window, expect, pixel_argb,
                                 wait_for, x_windows)
from harness.measure_memory import descendants


PIPES = os.environ.get("LARKSPIRE_PIPE_DIR", "/tmp")
# WebKit's first start on a busy machine is slow; every wait is for something
# that does happen, so a long deadline costs nothing when all goes well.
WINDOW_DEADLINE = 120.0
PASS_DEADLINE = 45.0
# One watcher pass and its 5 s sleep, with room to spare: waited out only
# where the point is that nothing shows.
QUIET_PASS = 6.5
PREFIX = "larkspire-desktop: "
CREATED = PREFIX + "window main created with the bridge as an initialization script"
RELOADED = "the page's web process crashed; loading the page again"
STALL = "Larkspire — the interface stopped checking. Open it to see why."
TAIL = " Nothing was blocked — this endpoint observes only."
COLOURS = {"Observing": (255, 17, 115, 212), "Attention": (255, 217, 119, 6),
           "Unreachable": (255, 107, 114, 128), "Stalled": (255, 124, 58, 237)}
COMMANDS = [("---", True), ("Open Larkspire", True), ("Quit", True)]
OBSERVATION = ["process_observation", "file_observation", "network_observation"]


# ---- the stand-in endpoint -------------------------------------------------

def snapshot(standin, findings=0, actionable=0, indicators=500, matches=40, capabilities=None):
    """The stand-in's demo snapshot with these counts and capability entries."""
    body = SourceFileLoader("standin_endpoint", standin).load_module().Demo().snapshot()
    body["detection"].update(indicators_loaded=indicators, matches=matches, findings=findings,
                             matches_actionable=actionable)
    if capabilities is None:
        capabilities = [(name, "active", None) for name in OBSERVATION]
    body["capabilities"]["entries"] = [{"capability": c, "state": s, "reason": r}
                                       for c, s, r in capabilities]
    return body


def serve(body):
    return {"mode": "serve", "status": {"snapshot": {"body": body}}}


def silent(snapshot_body=None):
    """A phase that takes every request and answers none until the stand-in
    moves on; then with `snapshot_body` for a held read, the demo's answer
    for any other."""
    held = {"hold_until_next": True, "demo": True}
    snapshot_reply = dict(held, body=snapshot_body, demo=False) if snapshot_body else held
    return {"mode": "serve",
            "status": {"snapshot": snapshot_reply, "findings": held, "other": held},
            "control": {name: held for name in ("start", "progress", "cancel", "other")}}


class Endpoint:
    """The stand-in playing one phase after the other, moved on by next()."""

    def __init__(self, standin, phases):
        path = os.path.join(RUN_DIR, "scenario-endpoint.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"phases": phases}, f)
        self.record = os.path.join(RUN_DIR, "scenario-endpoint-record.jsonl")
        argv = ["/usr/bin/python3", standin, "--dir", PIPES, "--record", self.record]
        self.process = Process("stand-in", argv + (["--scenario", path] if phases else ["--demo"]))
        if not phases or phases[0].get("mode", "serve") == "serve":
            wait_for("the stand-in's status socket",
                     lambda: os.path.exists(os.path.join(PIPES, "larkspire-ui")))

    def next(self):
        self.process.popen.send_signal(signal.SIGUSR1)

    def requests(self, event=None):
        """The requests recorded so far (or the records of one event), as
        (pipe, kind) pairs."""
        if not os.path.exists(self.record):
            return []
        with open(self.record, encoding="utf-8") as f:
            entries = [json.loads(line) for line in f if line.strip()]
        return [(e["pipe"], e.get("kind")) for e in entries if e.get("event") == event]

    def held_snapshot_reads(self):
        return self.requests("held").count(("status", 1))

    def stop(self):
        self.process.stop()


# ---- the program as its user sees it ---------------------------------------

class Desktop:
    """The running program with its tray item and window."""

    def __init__(self, run, doubles, env=None, instance=0):
        self.run = run
        self.doubles = doubles
        self.process = run.keep(Process(f"program {instance + 1}", [run.args.program], env=env))
        self.bus = Bus()
        # The tray item of this instance: the items register in start order.
        self.service = wait_for(f"tray item {instance + 1}", lambda: [
            e["service"] for e in doubles.events("item")][instance:], WINDOW_DEADLINE)[0]

    def log(self):
        return self.process.stderr_lines()

    def count(self, line):
        return self.log().count(PREFIX + line)

    def wait_log(self, line, times=1, timeout=PASS_DEADLINE):
        wait_for(f"{times} x {line!r} in the log", lambda: self.count(line) >= times, timeout)

    def wait_log_start(self, start, timeout=PASS_DEADLINE):
        return wait_for(f"a log line starting {start!r}", lambda: [
            l for l in self.log() if l.startswith(PREFIX + start)], timeout)

    def tray(self):
        """The tooltip, the icon's state colour and the menu's texts."""
        return (self.bus.tooltip(self.service),
                pixel_argb(self.bus.item(self.service)["IconPixmap"], 7, 2),
                self.bus.menu_texts(self.service))

    def wait_tray(self, state, tooltip, lines, timeout=PASS_DEADLINE):
        want = (tooltip, COLOURS[state], [(line, False) for line in lines] + COMMANDS)
        seen = []

        def matches():
            seen[:] = [self.tray()]
            return seen[0] == want
        try:
            wait_for(f"the {state} tray", matches, timeout)
        except Failure:
            raise Failure(f"tray is {seen[0] if seen else None}, wanted {want}")

    def notifications(self):
        return self.doubles.notifications()

    def wait_notifications(self, want, start=0, timeout=PASS_DEADLINE):
        """The alert is logged before it is sent, so its notification may still be on the bus."""
        seen = []

        def arrived():
            seen[:] = [self.notifications()]
            return seen[0][start:] == want
        try:
            wait_for("the notifications", arrived, timeout)
        except Failure:
            raise Failure(f"notifications {seen[0]}") from None

    def window(self, timeout=WINDOW_DEADLINE):
        return wait_for("the main window", lambda: visible_window("Larkspire"), timeout)

    def windows(self):
        return self.log().count(CREATED)

    def close_window(self):
        close_window(self.window())
        wait_for("the window to close", lambda: not visible_window("Larkspire"))

    def click(self, label):
        try:
            self.bus.click(self.service, label)
        except Failure:
            raise
        except Exception:
            if label != "Quit":
                raise  # after Quit the process may end before it answers

    def quit(self):
        self.click("Quit")
        code = self.process.wait_exit(timeout=30)
        expect(code == 0, f"exit code {code} after Quit")

    def alive(self):
        return self.process.popen.poll() is None


def web_processes(desktop):
    """The program's web processes (WebKit's, under its sandbox), by pid."""
    found = []
    for pid in descendants(desktop.process.popen.pid):
        try:
            with open(f"/proc/{pid}/comm") as f:
                if f.read().strip() == "WebKitWebProces":
                    found.append(pid)
        except OSError:
            continue  # ended meanwhile
    return found


def kill_web_process(desktop, ended=()):
    """Ends the page's web process from outside, as the OOM killer does; not one of `ended`."""
    pid = wait_for("the page's web process", lambda: [
        p for p in web_processes(desktop) if p not in ended], WINDOW_DEADLINE)[0]
    os.kill(pid, signal.SIGKILL)
    return pid


def visible_windows(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                            "^" + re.escape(title) + "$"], capture_output=True, text=True)
    return found.stdout.split()


def visible_window(title):
    ids = visible_windows(title)
    return ids[0] if ids else None


def geometry(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                         text=True).stdout
    match = re.search(r"Geometry: (\d+)x(\d+)", out)
    return (int(match.group(1)), int(match.group(2))) if match else None


def colours(path):
    out = subprocess.run(["/usr/bin/convert", path, "-format", "%k", "info:"],
                         capture_output=True, text=True).stdout.strip()
    return int(out) if out.isdigit() else 0


def page_screenshot(run, window, name):
    """A screenshot of the window once the page has drawn something in it."""
    os.makedirs(run.args.artifacts, exist_ok=True)
    path = os.path.join(run.args.artifacts, name + ".png")

    def drawn():
        subprocess.run(["/usr/bin/import", "-window", window, path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # A blank web view or the first screen ("Reading endpoint status…") has
        # a few hundred colours at most; a drawn area well over a thousand.
        return colours(path) > 400
    wait_for(f"the page drawn in the window ({name})", drawn, WINDOW_DEADLINE, interval=0.5)
    return path


def healthy_lines(active=3, total=3, indicators=500, matches=40, actionable=0, findings=0):
    lines = [f"Watching — {active} of {total} capabilities active",
             f"{indicators} indicators · {matches} matches · {actionable} actionable"
             if indicators else "No indicators loaded"]
    return lines + ([f"{findings} findings recorded"] if findings else [])


HEALTHY_TOOLTIP = "Larkspire — observing. 500 indicators, 40 matches, none actionable."
NOT_ANSWERING = ("Larkspire — not answering", ["Not answering — Larkspire cannot be read"])


class Page:
    """The page's own report lines (report_layout.js), among the web view's console lines."""

    def __init__(self, desktop):
        self.desktop = desktop

    def reports(self, what):
        found = []
        process = self.desktop.process
        for line in process.stdout_lines() + process.stderr_lines():
            match = re.search(r"lk-scenario " + what + r" (.*)$", line)
            if match:
                found.append(json.loads(match.group(1)))
        return found

    def nav(self):
        return wait_for("the navigation's layout", lambda: self.reports("nav"),
                        WINDOW_DEADLINE)[-1]

    def wait_pane(self, label, times=1):
        wait_for(f"the pane named {label!r}",
                 lambda: self.reports("pane").count(label) >= times, WINDOW_DEADLINE)

    def wait_status(self, status):
        """The Overview's service state and whether a read is under way."""
        try:
            wait_for(f"the page's status {status}",
                     lambda: self.reports("status")[-1:] == [status], WINDOW_DEADLINE)
        except Failure:
            raise Failure(f"the page's status is {self.reports('status')[-1:]}, wanted {status}")

    def wait_breathing(self, pane, rate, focused, moved=lambda report: True):
        """The pane's marks in view breathing at that rate, any out of view at the
        out-of-view rate, the page's focus as given, no other animation running
        (the reading ones run only during a read), and `moved` true of the report."""
        def fits(report):
            return (report["pane"] == pane and report["focused"] == focused and not report["others"]
                    and list(report["inView"]) == [rate]
                    and set(report["outOfView"]) <= {OUT_OF_VIEW_RATE} and moved(report))
        try:
            return wait_for(f"the marks of {pane} breathing at {rate} a second", lambda: [
                r for r in self.reports("breathing")[-1:] if fits(r)], PASS_DEADLINE)[0]
        except Failure:
            raise Failure(f"breathing {self.reports('breathing')[-1:]}, wanted {pane} at {rate}, "
                          f"focused {focused}") from None

    def wait_motion(self, what, fits):
        """The page's last report of its animations fits."""
        try:
            return wait_for(f"the page's animations: {what}", lambda: [
                r for r in self.reports("breathing")[-1:] if fits(r)], PASS_DEADLINE)[0]
        except Failure:
            raise Failure(f"the page's animations are not {what}: last report "
                          f"{self.reports('breathing')[-1:]}") from None

    def choose(self, window, label):
        """A click on the navigation item of that label, in the real window."""
        item = next(i for i in self.nav() if i["label"] == label)
        subprocess.run(["xdotool", "mousemove", "--window", window, str(item["x"]),
                        str(item["y"]), "click", "1"], check=True)


def focus_window(window):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)


def pixels(path):
    """The screenshot as (width, rgb bytes)."""
    data = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    magic, width, height, _maximum, raster = data.split(maxsplit=4)
    expect(magic == b"P6", f"{path} did not convert to a pixel map")
    return int(width), raster[:int(width) * int(height) * 3]
# The page's rates for the breathing marks (shared/breathing-rate.ts), as the
# engine reports an animation's frameRate.
FOCUSED_RATE, UNFOCUSED_RATE, OUT_OF_VIEW_RATE = "20", "6", "1"
READING = {"lk-read-sweep", "lk-read-underline"}


# ---- the tray's item and windows, read directly --------------------------

GREY = (255, 107, 114, 128)
STARTING_MENU = [("Starting — nothing read yet", False), ("---", True),
                 ("Open Larkspire", True), ("Quit", True)]
NOT_ANSWERING_MENU = [("Not answering — Larkspire cannot be read", False), ("---", True),
                      ("Open Larkspire", True), ("Quit", True)]
UNANSWERED = "the notification service did not answer in 5 s"


# ---- where no tray is shown --------------------------------------------------

NO_TRAY_QUITS = "no tray is shown, so closing the window quits"


def tray_tree(tray_window):
    """How many windows the tray holds; a docked icon adds to them."""
    tree = subprocess.run(["xwininfo", "-tree", "-id", tray_window],
                          capture_output=True, text=True).stdout
    return len(re.findall(r"^\s+0x[0-9a-f]+ ", tree, re.MULTILINE))


def shown_windows():
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""],
                          capture_output=True, text=True).stdout.split()


def main_windows():
    return x_windows("^Larkspire$", min_width=300)


def creations(program):
    return program.stderr_lines().count(CREATED)


def count(program, line):
    return program.stderr_lines().count(PREFIX + line)
