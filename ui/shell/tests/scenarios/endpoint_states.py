#!/usr/bin/python3
"""What a user or an administrator observes of the real program: its log lines
on standard error, the tray's tooltip, icon and menu, the notifications, the
window and its screenshots, the exit code. run_scenario.py runs each scenario
inside a private session; the tray host and the notification service are the
test doubles of the tray's own end-to-end runs.
"""
import argparse
import datetime
import json
import os
import re
import signal
import subprocess
import sys
import time
import types
from importlib.machinery import SourceFileLoader

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..", "..", "host", "tray", "tests", "e2e")))

from e2e_support import (APP_ID, RUN_DIR, Bus, Failure, Process, Run, close_window,  # noqa: E402
                         expect, expect_frames_apart_from_window, pixel_argb, png_pixels,
                         run_scenario, wait_for)
from gi.repository import GLib  # noqa: E402
from orca_speech import Orca  # noqa: E402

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


def screenshot(run, window, name):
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


# ---- the scenarios ---------------------------------------------------------

def no_endpoint(run):
    """Nothing listens: grey tray, the page's read fails, no alerts; Quit with the window open."""
    desktop = Desktop(run, run.doubles())
    item = desktop.bus.item(desktop.service)
    expect(item["Id"] == "larkspire", f"tray id {item['Id']!r}")
    desktop.wait_log("tray Unreachable")
    desktop.wait_tray("Unreachable", *NOT_ANSWERING)
    window = desktop.window()
    expect(geometry(window) == (1000, 760), f"window geometry {geometry(window)}")
    desktop.wait_log("get_status_snapshot -> no-endpoint", timeout=WINDOW_DEADLINE)
    screenshot(run, window, "no-endpoint")
    time.sleep(2 * QUIET_PASS)  # two more passes, which must stay silent
    expect(desktop.notifications() == [], f"notifications {desktop.notifications()}")
    expect(desktop.count("tray Unreachable") == 1, "the unchanged state was logged again")
    expect(desktop.windows() == 1, "one window")
    desktop.quit()


def healthy_then_findings(run):
    """A healthy endpoint, silent at first; then findings and actionable matches appear."""
    standin = run.args.standin
    endpoint = run.keep(Endpoint(standin, [
        serve(snapshot(standin)),
        serve(snapshot(standin, findings=1)),
        serve(snapshot(standin, findings=4, actionable=2))]))
    desktop = Desktop(run, run.doubles("--no-markup"))
    desktop.wait_log("tray Observing")
    desktop.wait_tray("Observing", HEALTHY_TOOLTIP, healthy_lines())
    desktop.wait_log("get_status_snapshot -> ok", timeout=WINDOW_DEADLINE)
    screenshot(run, desktop.window(), "healthy")
    time.sleep(QUIET_PASS)  # a second pass, which must stay silent
    expect(desktop.notifications() == [], f"notifications {desktop.notifications()}")

    endpoint.next()
    desktop.wait_log("alert RuleFinding")
    desktop.wait_log("tray Attention")
    # The plural stays for a count of 1.
    desktop.wait_tray("Attention", HEALTHY_TOOLTIP, healthy_lines(findings=1))
    desktop.wait_notifications([
        ("A rule found something", "1 new rule finding on this endpoint." + TAIL)])

    endpoint.next()
    desktop.wait_log("alert ActionableDetection")
    desktop.wait_tray("Attention",
                      "Larkspire — observing. 2 of 40 matches could have been acted on.",
                      healthy_lines(actionable=2, findings=4))
    # Three more findings within five minutes of the first: throttled away.
    expect(desktop.count("alert RuleFinding") == 1, "the second rule finding was shown")
    desktop.wait_notifications([
        ("A detection could have been acted on",
         "2 new events matched an indicator strong enough to justify a response." + TAIL)], start=1)
    expect(desktop.count("tray Attention") == 1, "the unchanged state was logged again")
    desktop.quit()


def capability_degrading(run):
    """Capabilities stop: the first pass is silent, the first change tells, the next is throttled."""
    standin = run.args.standin
    reason = ("sensor\nrestarting\u202e " + "x" * 300)
    cleaned = ("sensorrestarting " + "x" * 300)[:159] + "…"

    def caps(process="active", file="degraded", network="active", process_reason=None):
        return [("process_observation", process, process_reason),
                ("file_observation", file, "driver not loaded"),
                ("network_observation", network, None),
                ("scanning", "active", None)]
    endpoint = run.keep(Endpoint(standin, [
        serve(snapshot(standin, capabilities=caps())),
        serve(snapshot(standin, capabilities=caps(process="degraded", process_reason=reason))),
        serve(snapshot(standin, capabilities=caps())),
        serve(snapshot(standin, capabilities=caps(process="degraded", network="installed")))]))
    desktop = Desktop(run, run.doubles("--no-markup"))
    # File observation is off from the start: the tray says so, no alert does.
    desktop.wait_log("tray Observing")
    desktop.wait_tray("Observing", HEALTHY_TOOLTIP, healthy_lines(active=3, total=4))
    time.sleep(QUIET_PASS)
    expect(desktop.notifications() == [], f"notifications {desktop.notifications()}")

    endpoint.next()
    desktop.wait_log("alert CapabilityDegraded")
    desktop.wait_tray("Observing", HEALTHY_TOOLTIP, healthy_lines(active=2, total=4))
    desktop.wait_notifications([("Process observation is no longer active", cleaned)])

    endpoint.next()  # active again: nothing to tell
    desktop.wait_tray("Observing", HEALTHY_TOOLTIP, healthy_lines(active=3, total=4))
    endpoint.next()  # no observation left active; a second degradation within five minutes
    desktop.wait_log("tray Attention")
    desktop.wait_tray("Attention", HEALTHY_TOOLTIP, healthy_lines(active=1, total=4))
    time.sleep(QUIET_PASS)
    expect(desktop.count("alert CapabilityDegraded") == 1, "the second degradation was shown")
    expect(len(desktop.notifications()) == 1, f"notifications {desktop.notifications()}")
    desktop.quit()


def contact_flapping(run):
    """Contact lost and restored: each kind shown once in five minutes, restored counts silent."""
    standin = run.args.standin
    endpoint = run.keep(Endpoint(standin, [
        serve(snapshot(standin)),
        {"mode": "refuse"},
        serve(snapshot(standin, findings=5)),
        {"mode": "absent"},
        serve(snapshot(standin, findings=5))]))
    desktop = Desktop(run, run.doubles())
    desktop.wait_log("tray Observing")
    window = desktop.window()

    endpoint.next()  # every connection closed at once
    desktop.wait_log("alert ContactLost")
    desktop.wait_tray("Unreachable", *NOT_ANSWERING)
    desktop.wait_log("get_status_snapshot -> refused", timeout=WINDOW_DEADLINE)
    screenshot(run, window, "contact-refused")

    endpoint.next()  # back, with findings that grew meanwhile: only the return is told
    desktop.wait_log("alert ContactRestored")
    desktop.wait_tray("Attention", HEALTHY_TOOLTIP, healthy_lines(findings=5))

    endpoint.next()  # gone again: the socket files are removed
    desktop.wait_log("tray Unreachable", times=2)
    desktop.wait_log("get_status_snapshot -> no-endpoint", timeout=WINDOW_DEADLINE)
    endpoint.next()
    desktop.wait_log("tray Attention", times=2)
    time.sleep(QUIET_PASS)
    expect(desktop.notifications() == [
        ("Larkspire is not answering", "The local endpoint refused the connection."),
        ("Larkspire is answering again", "The interface is reading the local endpoint again.")],
        f"notifications {desktop.notifications()}")
    expect(desktop.count("alert ContactLost") == 1 and desktop.count("alert ContactRestored") == 1,
           "a second loss or return within five minutes was shown")
    expect(desktop.count("alert RuleFinding") == 0, "findings raised an alert on the return")
    desktop.quit()


def stalled_endpoint(run):
    """A status read that hangs for 25 s: the watchdog tells once, the tray turns violet, then recovers."""
    standin = run.args.standin
    healthy = snapshot(standin)
    endpoint = run.keep(Endpoint(standin, [
        serve(healthy),
        {"mode": "serve", "status": {"snapshot": [{"body": healthy, "delay_ms": 25000},
                                                  {"body": healthy}]}}]))
    desktop = Desktop(run, run.doubles())
    desktop.wait_log("tray Observing")
    # In the tray only: the watcher's own stall, with no page read waiting
    # beside it (silent_endpoint has both).
    desktop.close_window()
    endpoint.next()
    desktop.wait_log("the endpoint watcher has stopped responding", timeout=60)
    desktop.wait_tray("Stalled", STALL, [STALL])
    desktop.wait_log("the endpoint watcher is responding again", timeout=60)
    desktop.wait_tray("Observing", HEALTHY_TOOLTIP, healthy_lines())
    expect(desktop.count("the endpoint watcher has stopped responding") == 1, "one stall line")
    expect(desktop.count("the endpoint watcher is responding again") == 1, "one recovery line")
    expect(desktop.count("tray Observing") == 1, "the watcher's own state changed")
    expect(desktop.notifications() == [], f"notifications {desktop.notifications()}")
    desktop.quit()


def silent_endpoint(run):
    """Healthy, then silent for good: the tray tells the stall and its menu answers, the window closes and opens again, Quit ends the program with 0, all while the page's read waits."""
    standin = run.args.standin
    endpoint = run.keep(Endpoint(standin, [serve(snapshot(standin)), silent()]))
    started = time.monotonic()
    desktop = Desktop(run, run.doubles())
    desktop.wait_log("tray Observing")
    desktop.wait_log("get_status_snapshot -> ok", timeout=WINDOW_DEADLINE)
    time.sleep(max(0.0, 8.0 - (time.monotonic() - started)))  # healthy for 8 s at least
    endpoint.next()
    quiet_since = time.monotonic()

    def left():  # of the 40 s in which the stall must show
        return max(1.0, 40.0 - (time.monotonic() - quiet_since))
    # One read of the watcher's and one of the page's, each taken and never answered.
    wait_for("the watcher's and the page's reads to wait",
             lambda: endpoint.held_snapshot_reads() >= 2, left())
    answered = desktop.count("get_status_snapshot -> ok")
    desktop.wait_log("the endpoint watcher has stopped responding", timeout=left())
    desktop.wait_tray("Stalled", STALL, [STALL], timeout=left())
    expect(desktop.log().count(PREFIX + "get_status_snapshot -> ok") == answered and
           not [l for l in desktop.log() if l.startswith(PREFIX + "get_status_snapshot -> ") and
                l != PREFIX + "get_status_snapshot -> ok"], "a page read ended while the endpoint was silent")

    # The window closes, and opens again with a new page, while the read waits.
    desktop.close_window()
    desktop.click("Open Larkspire")
    desktop.window()
    expect(desktop.windows() == 2, "the window was not made again")
    expect(endpoint.held_snapshot_reads() == 2, "a read got past the one that waits")
    desktop.quit()


def silent_then_answering(run):
    """Silent for a while, then answering again: the reads that waited complete in the order they were asked, and the page shows the endpoint's state again."""
    expect(run.args.page_script, "this scenario needs --page-script (test-hooks build)")
    standin = run.args.standin
    changed = snapshot(standin)
    changed["service"]["state"] = "degraded"
    endpoint = run.keep(Endpoint(standin, [serve(snapshot(standin)), silent(changed),
                                           serve(changed)]))
    env = dict(os.environ, LARKSPIRE_TEST_SCRIPT=run.args.page_script)
    desktop = Desktop(run, run.doubles(), env=env)
    window = desktop.window()
    page = Page(desktop)
    page.wait_pane("Overview")
    page.wait_status({"state": "Running", "reading": False})

    endpoint.next()
    wait_for("the watcher's and the page's reads to wait",
             lambda: endpoint.held_snapshot_reads() >= 2, PASS_DEADLINE)
    page.wait_status({"state": "Running", "reading": True})
    # The page answers the user meanwhile; what it asks waits behind its read.
    for label in ("Detections", "Scanning", "Overview"):
        page.choose(window, label)
        page.wait_pane(label, times=2 if label == "Overview" else 1)
    # Silent long enough for the watchdog to tell, and for WebKit to let go
    # of its context for page messages (ten seconds without one).
    desktop.wait_log("the endpoint watcher has stopped responding", timeout=60)
    asked = endpoint.requests() + endpoint.requests("closed-without-frame")
    expect(endpoint.held_snapshot_reads() == 2 and set(asked) == {("status", 1)},
           f"a call got past the read that waits: {asked}")
    waited = len(desktop.log())

    endpoint.next()
    desktop.wait_log("control_reachable -> ok", timeout=PASS_DEADLINE)
    answers = [l[len(PREFIX):] for l in desktop.log()[waited:]
               if l.startswith(PREFIX) and " -> " in l and not l.startswith(PREFIX + "tray")]
    expect(answers[:3] == ["get_status_snapshot -> ok", "get_findings -> ok",
                           "control_reachable -> ok"], f"the waiting calls ended as {answers}")
    page.wait_status({"state": "Running with reduced function", "reading": False})
    desktop.wait_log("the endpoint watcher is responding again", timeout=PASS_DEADLINE)
    desktop.quit()


def close_to_tray(run):
    """Closed to the tray the program still tells; "Open Larkspire" brings a new page; Quit without a window."""
    standin = run.args.standin
    endpoint = run.keep(Endpoint(standin, [serve(snapshot(standin)),
                                           serve(snapshot(standin, findings=2))]))
    desktop = Desktop(run, run.doubles("--no-markup"))
    desktop.wait_log("tray Observing")
    desktop.wait_log("get_status_snapshot -> ok", timeout=WINDOW_DEADLINE)
    desktop.close_window()
    expect(desktop.alive(), "the program ended with its window")

    endpoint.next()
    desktop.wait_log("alert RuleFinding")
    desktop.wait_tray("Attention", HEALTHY_TOOLTIP, healthy_lines(findings=2))
    desktop.wait_notifications([
        ("A rule found something", "2 new rule findings on this endpoint." + TAIL)])

    reads = desktop.count("get_status_snapshot -> ok")
    desktop.click("Open Larkspire")
    window = desktop.window()
    expect(desktop.windows() == 2, "the creation line was not written for the new window")
    # The new page reads the endpoint again from its start.
    wait_for("the new page's read", lambda: desktop.count("get_status_snapshot -> ok") > reads,
             WINDOW_DEADLINE)
    screenshot(run, window, "reopened")
    # A left click on the icon brings the open window forward, no second one.
    desktop.bus.activate(desktop.service)
    desktop.click("Open Larkspire")
    time.sleep(1.0)  # nothing to observe: no second window may appear
    expect(desktop.windows() == 2, "an open window was made again")

    desktop.close_window()
    desktop.bus.activate(desktop.service)  # a left click reopens it too
    desktop.window()
    expect(desktop.windows() == 3, "a left click did not make a new window")
    desktop.close_window()
    expect(desktop.alive(), "the program ended with its window")
    desktop.quit()


def two_instances(run):
    """A second start runs beside the first, with its own tray icon and window."""
    run.keep(Endpoint(run.args.standin, [serve(snapshot(run.args.standin))]))
    doubles = run.doubles()
    first = Desktop(run, doubles)
    first.wait_log("tray Observing")
    first.window()
    second = Desktop(run, doubles, instance=1)
    expect(second.service != first.service, "both instances share one tray item")
    second.wait_log("tray Observing")
    wait_for("two windows", lambda: len(visible_windows("Larkspire")) == 2, WINDOW_DEADLINE)
    second.wait_tray("Observing", HEALTHY_TOOLTIP, healthy_lines())

    first.quit()
    expect(second.alive(), "the second instance ended with the first")
    wait_for("one window left", lambda: len(visible_windows("Larkspire")) == 1)
    second.wait_tray("Observing", HEALTHY_TOOLTIP, healthy_lines())
    second.quit()


def page_areas(run):
    """Every area reached by a click in the real window, with a screenshot each; a new window starts at Overview."""
    expect(run.args.page_script, "the area scenario needs --page-script (test-hooks build)")
    run.keep(Endpoint(run.args.standin, []))  # the demo: every area has something to show
    env = dict(os.environ, LARKSPIRE_TEST_SCRIPT=run.args.page_script)
    desktop = Desktop(run, run.doubles(), env=env)
    window = desktop.window()
    page = Page(desktop)
    page.wait_pane("Overview")
    nav = page.nav()
    labels = [item["label"] for item in nav]
    expect(labels == ["Overview", "Protection", "Monitoring", "Reporting", "Privacy", "Support",
                      "Scanning", "Detections", "Quarantine", "Response", "Settings", "About"],
           f"navigation {labels}")
    width, height = geometry(window)
    order = labels[1:] + labels[:1]  # end where the page started
    for number, label in enumerate(order):
        item = next(i for i in page.nav() if i["label"] == label)
        expect(0 <= item["x"] < width and 0 <= item["y"] < height,
               f"{label} is drawn outside the window at {item}")
        page.choose(window, label)
        page.wait_pane(label, times=2 if label == "Overview" else 1)
        wait_for(f"{label} marked current",
                 lambda: any(i["label"] == label and i["current"] for i in page.nav()))
        screenshot(run, window, f"area-{number + 1:02d}-{label.lower()}")

    # Somewhere else, then closed and reopened: the new page starts at Overview.
    page.choose(window, "About")
    page.wait_pane("About", times=2)
    desktop.close_window()
    desktop.click("Open Larkspire")
    desktop.window()
    page.wait_pane("Overview", times=3)
    expect(desktop.windows() == 2, "one window made again")
    desktop.quit()


# The page's rates for the breathing marks (shared/breathing-rate.ts), as the
# engine reports an animation's frameRate.
FOCUSED_RATE, UNFOCUSED_RATE, OUT_OF_VIEW_RATE = "20", "6", "1"
READING = {"lk-read-sweep", "lk-read-underline"}


def focus_window(window):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)


def breathing_rate(run):
    """The active marks breathe at a lower rate than the engine's own in the real window:
    those in view of the first area and of an area entered later at the focused rate, any
    out of view at the lowest rate until scrolled into view, all of them at the unfocused
    rate while another window has the focus, also those that appear then, and the focused
    rate again when the focus comes back. The reading animations run while a read waits
    and not after it."""
    expect(run.args.page_script, "the breathing scenario needs --page-script (test-hooks build)")
    # The demo (active capabilities in several areas), then a read that waits.
    endpoint = run.keep(Endpoint(run.args.standin, [{"mode": "serve"}, silent(), {"mode": "serve"}]))
    env = dict(os.environ, LARKSPIRE_TEST_SCRIPT=run.args.page_script)
    desktop = Desktop(run, run.doubles(), env=env)
    window = desktop.window()
    page = Page(desktop)
    page.wait_pane("Overview")
    focus_window(window)
    page.wait_breathing("Overview", FOCUSED_RATE, True)
    page.choose(window, "Protection")
    before = page.wait_breathing("Protection", FOCUSED_RATE, True)
    expect(before["outOfView"], f"no mark of Protection below the pane's edge: {before}")
    # Scrolled to its end, the marks below come into view and those above leave it.
    subprocess.run(["xdotool", "mousemove", "--window", window, "600", "400",
                    "click", "--repeat", "15", "--delay", "30", "5"], check=True)
    page.wait_breathing("Protection", FOCUSED_RATE, True,
                        moved=lambda r: r["inView"] != before["inView"])

    # Beside the program's window (1000 x 760 at the top left), so that stays in view.
    run.keep(Process("other window", ["xmessage", "-geometry", "+1060+40", "elsewhere"]))
    focus_window(wait_for("the other window", lambda: visible_window("xmessage"), WINDOW_DEADLINE))
    page.wait_breathing("Protection", UNFOCUSED_RATE, False)
    page.choose(window, "Monitoring")
    page.wait_breathing("Monitoring", UNFOCUSED_RATE, False)
    focus_window(window)
    page.wait_breathing("Monitoring", FOCUSED_RATE, True)

    endpoint.next()
    wait_for("the page's read to wait", lambda: endpoint.held_snapshot_reads() >= 1, PASS_DEADLINE)
    wait_for("the reading animations while the read waits", lambda: [
        r for r in page.reports("breathing")[-1:] if set(r["others"]) & READING], PASS_DEADLINE)
    endpoint.next()
    page.wait_breathing("Monitoring", FOCUSED_RATE, True)
    desktop.quit()


# ---- Wayland ------------------------------------------------------------------

PANE_LIGHT = (246, 247, 248)


def grim_pixels(run, sway, name):
    """sway's output as (width, height, rows), saved as an artifact."""
    os.makedirs(run.args.artifacts, exist_ok=True)
    path = os.path.join(run.args.artifacts, name + ".png")
    env = dict(os.environ, WAYLAND_DISPLAY=sway.SOCKET)
    subprocess.run(["grim", path], env=env, check=True, timeout=30)
    return png_pixels(path)


def content_origin(window):
    """Where the window's content starts on the output."""
    return (window["rect"]["x"] + window["window_rect"]["x"],
            window["rect"]["y"] + window["window_rect"]["y"])


def sway_choose(sway, page, label):
    window = sway.window_of(APP_ID)
    x, y = content_origin(window)
    item = next(i for i in page.nav() if i["label"] == label)
    sway.seat().click(x + item["x"], y + item["y"])


def expect_page_drawn(run, sway, name):
    """The page is on the output inside the window's content and nowhere
    else: much of the content is the pane's light background, and none of
    the output beside the window is."""
    window = sway.window_of(APP_ID)
    x, y = content_origin(window)
    width, height = window["window_rect"]["width"], window["window_rect"]["height"]

    def share(rows, left, top, right, bottom):
        seen = [rows[j][i] for j in range(top, bottom, 4) for i in range(left, right, 4)]
        return sum(1 for p in seen if p == PANE_LIGHT) / max(len(seen), 1)

    def drawn():
        out_width, _h, rows = grim_pixels(run, sway, name)
        beside = share(rows, x + width, y, out_width, y + height) if x + width < out_width else 0
        return share(rows, x, y, x + width, y + height) > 0.2 and beside == 0
    wait_for(f"the page drawn in the window ({name})", drawn, WINDOW_DEADLINE, interval=0.5)


def sway_window(run):
    """On sway (wlroots, software rendering, which holds the buffer it shows
    until the next one replaces it): the page is drawn, breathes at the
    focused rate and takes clicks, and its updates reach the compositor as
    frames of the web view's own surface, with no window-sized buffer and no
    geometry request each; after a resize, and in a window made again after
    a close, the same."""
    expect(run.args.page_script, "the Wayland scenario needs --page-script (test-hooks build)")
    sway = run.sway()
    run.keep(Endpoint(run.args.standin, []))
    env = dict(sway.client_env(), LARKSPIRE_TEST_SCRIPT=run.args.page_script,
               WAYLAND_DEBUG="client")
    sway.seat()
    desktop = Desktop(run, run.doubles(), env=env)
    wait_for("the window on sway", lambda: sway.window_of(APP_ID), WINDOW_DEADLINE)
    page = Page(desktop)
    page.wait_pane("Overview")
    sway.msg(f'[app_id="{APP_ID}"]', "focus")
    page.wait_breathing("Overview", FOCUSED_RATE, True)
    expect_page_drawn(run, sway, "sway-overview")
    expect_frames_apart_from_window(desktop.process, 30, PASS_DEADLINE)

    sway_choose(sway, page, "Protection")
    page.wait_pane("Protection")
    page.wait_breathing("Protection", FOCUSED_RATE, True)

    sway.msg(f'[app_id="{APP_ID}"]', "floating enable, resize set 760 560, move position 40 40")
    wait_for("the window at its new size",
             lambda: sway.window_of(APP_ID)["rect"]["width"] == 760, WINDOW_DEADLINE)
    expect_page_drawn(run, sway, "sway-resized")
    sway_choose(sway, page, "Monitoring")
    page.wait_pane("Monitoring")
    expect_page_drawn(run, sway, "sway-resized-monitoring")
    expect_frames_apart_from_window(desktop.process, 30, PASS_DEADLINE)

    sway.msg(f'[app_id="{APP_ID}"]', "kill")
    wait_for("the window to close", lambda: not sway.window_of(APP_ID), WINDOW_DEADLINE)
    desktop.click("Open Larkspire")
    wait_for("the window made again", lambda: sway.window_of(APP_ID), WINDOW_DEADLINE)
    page.wait_pane("Overview", times=2)
    sway.msg(f'[app_id="{APP_ID}"]', "focus")
    expect_page_drawn(run, sway, "sway-again")
    expect_frames_apart_from_window(desktop.process, 30, PASS_DEADLINE)
    desktop.quit()
    others = [line for line in desktop.process.stderr_lines() if "-CRITICAL" in line]
    expect(others == [], f"{others}")

# The desktop's animation switch as GTK 3 reads it from the X settings
# manager (gtk-enable-animations); off, the page is told to reduce motion.
ANIMATIONS = "Gtk/EnableAnimations"


def motion_stopped(report):
    """Active marks on the page, none breathing and no other animation running,
    with the page told to reduce motion."""
    return (report["active"] > 0 and report["marks"] == 0 and not report["others"]
            and report["reducedMotion"])


def motion_running(reading, rate=FOCUSED_RATE):
    """The marks in view breathing at that rate, the reading animations running
    exactly while a read waits, and the page told that motion is fine."""
    def fits(report):
        return (report["active"] > 0 and list(report["inView"]) == [rate]
                and bool(set(report["others"]) & READING) == reading
                and not report["reducedMotion"])
    return fits


def reduced_motion_live(run):
    """The desktop's animation switch, turned by its X settings daemon while the program
    runs, is followed at once: turned off, the breathing marks stop and so do the reading
    animations of a read that waits; turned on again, both run again; no restart, and the
    page stays on the area it showed. A start with animations off shows the marks still
    from the first."""
    expect(run.args.page_script, "the reduced-motion scenario needs --page-script "
                                 "(test-hooks build)")
    settings = run.xsettings({ANIMATIONS: 1})
    # A snapshot that stays running (the demo's own turns degraded after a
    # minute), then a read that waits.
    body = snapshot(run.args.standin)
    endpoint = run.keep(Endpoint(run.args.standin, [serve(body), silent(body), serve(body)]))
    env = dict(os.environ, LARKSPIRE_TEST_SCRIPT=run.args.page_script)
    doubles = run.doubles()
    desktop = Desktop(run, doubles, env=env)
    window = desktop.window()
    page = Page(desktop)
    page.wait_pane("Overview")
    focus_window(window)
    page.wait_motion("breathing", motion_running(reading=False))
    # Away from the first area, which a reload would bring back.
    page.choose(window, "Monitoring")
    page.wait_pane("Monitoring")
    page.wait_motion("breathing", motion_running(reading=False))

    settings.set(ANIMATIONS, 0)
    page.wait_motion("still", motion_stopped)
    endpoint.next()
    wait_for("the page's read to wait", lambda: endpoint.held_snapshot_reads() >= 1, PASS_DEADLINE)
    wait_for("the page to show its read", lambda: [
        s for s in page.reports("status")[-1:] if s["reading"]], PASS_DEADLINE)
    page.wait_motion("still while a read waits", motion_stopped)

    settings.set(ANIMATIONS, 1)
    page.wait_motion("breathing and reading", motion_running(reading=True))
    settings.set(ANIMATIONS, 0)
    page.wait_motion("still while a read waits", motion_stopped)
    settings.set(ANIMATIONS, 1)
    page.wait_motion("breathing and reading", motion_running(reading=True))
    endpoint.next()
    page.wait_motion("breathing once the read has answered", motion_running(reading=False))
    expect(page.reports("pane") == ["Overview", "Monitoring"],
           f"the page did not stay where it was: it named {page.reports('pane')}")
    desktop.quit()

    # Started with animations off: still from the start, moving once they are on.
    settings.set(ANIMATIONS, 0)
    desktop = Desktop(run, doubles, env=env, instance=1)
    window = desktop.window()
    page = Page(desktop)
    page.wait_pane("Overview")
    focus_window(window)
    page.wait_motion("still from the start", motion_stopped)
    expect(not [r for r in page.reports("breathing") if r["marks"]],
           f"marks breathed in a program started with animations off: {page.reports('breathing')}")
    settings.set(ANIMATIONS, 1)
    page.wait_motion("breathing", motion_running(reading=False))
    desktop.quit()


def reduced_motion_gnome(run):
    """GNOME's animation switch (org.gnome.desktop.interface enable-animations, which GTK
    reads from GSettings on Wayland) turned while the program runs on weston's headless
    display: off, the breathing marks stop; on again, they breathe. With no seat there,
    the window has no focus: the marks breathe at the unfocused rate."""
    expect(run.args.page_script, "the reduced-motion scenario needs --page-script "
                                 "(test-hooks build)")
    gnome = run.gsettings()
    weston = run.weston()
    run.keep(Endpoint(run.args.standin, [serve(snapshot(run.args.standin))]))
    env = dict(weston.client_env(), LARKSPIRE_TEST_SCRIPT=run.args.page_script, **gnome.env)
    desktop = Desktop(run, run.doubles(), env=env)
    page = Page(desktop)
    page.wait_pane("Overview")
    page.wait_motion("breathing", motion_running(reading=False, rate=UNFOCUSED_RATE))
    still = ("still", motion_stopped)
    breathing = ("breathing", motion_running(reading=False, rate=UNFOCUSED_RATE))
    for enabled, (what, fits) in (("false", still), ("true", breathing), ("false", still)):
        gnome.set("org.gnome.desktop.interface", "enable-animations", enabled)
        page.wait_motion(what, fits)
    expect(page.reports("pane") == ["Overview"],
           f"the page did not stay where it was: it named {page.reports('pane')}")
    desktop.quit()

def gnome_shell_focus(run):
    """On GNOME Shell's Wayland session the program's new window has the keyboard
    focus with nothing clicked or typed (the shell focuses a new window once its
    start-up overview is left), and the page sees it: the marks of the Overview
    breathe at the focused rate."""
    expect(run.args.page_script, "this scenario needs --page-script (test-hooks build)")
    run.keep(Endpoint(run.args.standin, [{"mode": "serve"}]))
    gnome = run.gnome_shell()
    env = dict(gnome.client_env(), LARKSPIRE_TEST_SCRIPT=run.args.page_script)
    program = run.keep(Process("program", [run.args.program], env=env))
    page = Page(types.SimpleNamespace(process=program))
    page.wait_pane("Overview")
    page.wait_breathing("Overview", FOCUSED_RATE, True)
    window = gnome.window_of(APP_ID)
    expect(window and window["has-focus"], f"the shell's window {window}")
    program.popen.send_signal(signal.SIGTERM)
    expect(program.wait_exit(timeout=WINDOW_DEADLINE) == 0, "exit code")


def installed(run):
    """The installed program: it reads the endpoint, its window's class is the installed
    desktop entry's StartupWMClass, and its notification names that entry."""
    entries = run.args.desktop_entries
    expect(entries, "the installed scenario needs --desktop-entries (the installed entries)")
    standin = run.args.standin
    endpoint = run.keep(Endpoint(standin, [serve(snapshot(standin)),
                                           serve(snapshot(standin, findings=1))]))
    desktop = Desktop(run, run.doubles("--no-markup"))
    desktop.wait_log("tray Observing")
    window = desktop.window()
    desktop.wait_log("get_status_snapshot -> ok", timeout=WINDOW_DEADLINE)

    endpoint.next()
    desktop.wait_notifications([
        ("A rule found something", "1 new rule finding on this endpoint." + TAIL)])
    name = desktop.doubles.events("notify")[0]["hints"].get("desktop-entry")
    path = os.path.join(entries, f"{name}.desktop")
    expect(os.path.isfile(path), f"the notification names the desktop entry {name!r}, "
           f"which is not installed in {entries}")
    startup = desktop_entry(path).get("StartupWMClass")
    expect(window_class(window) == [startup, startup],
           f"the window's class is {window_class(window)}, the entry's {startup!r}")
    desktop.quit()


def desktop_entry(path):
    """The keys of a desktop entry's main group."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def window_class(window):
    """Both parts of the window's WM_CLASS, instance and class."""
    out = subprocess.run(["xprop", "-id", window, "WM_CLASS"], capture_output=True,
                         text=True).stdout
    return re.findall(r'"([^"]*)"', out)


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


# ---- the screen reader -----------------------------------------------------

LOST = "Contact with the Larkspire service was lost. Protection status cannot be determined."
RESTORED = "Contact with the Larkspire service was restored."
# The focus ring's colour in the light and the dark palette.
FOCUS_RING = {"Light": (17, 115, 212), "Dark": (90, 169, 240)}
FRAME_LIMIT = 1 << 20


class ScreenReader:
    """screen_reader.py on the session's accessibility bus: what it has heard.
    Started before the program, as a screen reader is: the web process tells
    its events only to listeners that were registered when it started."""

    def __init__(self, run):
        self.process = run.keep(Process("screen reader", [
            "/usr/bin/python3", os.path.join(HERE, "screen_reader.py")], stdin=True))

    def read(self, desktop):
        """Reads that program; returns once it has found the page and walked the tree."""
        self.process.send(f"read {desktop.process.popen.pid}")
        self.wait("ready", timeout=WINDOW_DEADLINE)

    def heard(self):
        return [json.loads(line) for line in self.process.stdout_lines() if line.startswith("{")]

    def wait(self, event, matches=lambda heard: True, after=0, timeout=PASS_DEADLINE):
        """The first thing of that kind heard after the first `after` ones that matches."""
        def found():
            return next((h for h in self.heard()[after:] if h["event"] == event and matches(h)),
                        None)
        try:
            return wait_for(f"the screen reader to hear {event}", found, timeout)
        except Failure:
            raise Failure(f"the screen reader never heard the {event} looked for; it heard "
                          f"{self.heard()[after:][-20:]}") from None

    def focus_after(self, act, matches):
        """What took the focus, matching, after act() was done."""
        before = len(self.heard())
        act()
        return self.wait("focus", matches, after=before)

    def ask(self, command, event, timeout=PASS_DEADLINE):
        before = len(self.heard())
        self.process.send(command)
        return self.wait(event, after=before, timeout=timeout)

    def stop(self):
        self.process.stop()


def start_accessibility_bus(run):
    """The session's accessibility bus, as a desktop session starts it."""
    run.keep(Process("accessibility bus", ["/usr/libexec/at-spi-bus-launcher",
                                           "--launch-immediately"]))
    bus = Bus()
    wait_for("the accessibility bus", lambda: bus.call(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        GLib.Variant("(s)", ("org.a11y.Bus",)), "(b)")[0])


def long_findings(count):
    """A findings answer of count findings, each with its explanation and technique."""
    now = datetime.datetime.now(datetime.timezone.utc)
    findings = []
    for number in range(1, count + 1):
        observed = now - datetime.timedelta(minutes=7 * number)
        findings.append({
            "schema_version": "1.2", "finding_id": f"f-{number:04d}",
            "finding_code": f"FINDING_{number:04d}", "rule_id": f"r-{number}", "rule_revision": 3,
            "rule_content_hash": "sha256:%016x" % number,
            "observed_at": observed.isoformat(timespec="seconds").replace("+00:00", "Z"),
            "severity": ("informational", "low", "medium", "high", "critical")[number % 5],
            "confidence": "full", "evidence_event_ids": ["00000000-0000-4000-8000-%012d" % number],
            "explanation": [{"field": "process.parent.name", "operator": "equals", "outcome": "true"},
                            {"field": None, "operator": "within_window", "outcome": "unknown"}],
            "evaluation_steps": 2,
            "attack": [{"technique_id": "T1059.001",
                        "technique_name": "Command and Scripting Interpreter",
                        "tactic": "execution", "confidence": "reviewed", "attack_release": "v15",
                        "taxonomy_state": "current"}]})
    return {"findings": findings, "applied_limit": count, "omitted_by_limit": 0}


def pixels(path):
    """The screenshot as (width, rgb bytes)."""
    data = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    magic, width, height, _maximum, raster = data.split(maxsplit=4)
    expect(magic == b"P6", f"{path} did not convert to a pixel map")
    return int(width), raster[:int(width) * int(height) * 3]


def ring_share(image, box, colour):
    """How much of the 2 px band just inside the option's top and bottom edges
    has the focus ring's colour."""
    width, raster = image
    rows = (int(box["top"] + 1), int(box["bottom"] - 1))
    columns = range(int(box["left"]) + 4, int(box["right"]) - 4, 2)
    hits = total = 0
    for y in rows:
        for x in columns:
            at = (y * width + x) * 3
            total += 1
            hits += all(abs(raster[at + c] - colour[c]) <= 12 for c in range(3))
    return hits / total if total else 0.0


def wait_ring(run, page, window, label):
    """A screenshot in which only the option of that label has the focus ring."""
    os.makedirs(run.args.artifacts, exist_ok=True)
    path = os.path.join(run.args.artifacts, f"screen-reader-theme-{label.lower()}.png")
    shares = {}

    def ringed():
        options = (page.reports("theme") or [[]])[-1]
        subprocess.run(["/usr/bin/import", "-window", window, path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        image = pixels(path)
        shares.update({o["label"]: ring_share(image, o["box"], FOCUS_RING[label]) for o in options})
        return shares.get(label, 0) >= 0.9 and all(
            share <= 0.1 for other, share in shares.items() if other != label)
    try:
        wait_for(f"the focus ring on {label}", ringed, PASS_DEADLINE, interval=0.5)
    except Failure:
        raise Failure(f"the focus ring is not on {label} alone: share of ring colour per option "
                      f"{shares}, screenshot {path}") from None


def screen_reader(run):
    """Read with a screen reader over AT-SPI: the top bar's button is named by the
    text it shows while a read waits and after, contact lost and restored are
    announced, each area's pane is named by it when the focus lands, the theme option
    reached by an arrow key shows the focus ring, and the last finding of a long list
    reads."""
    expect(run.args.page_script, "the screen-reader scenario needs --page-script (test-hooks build)")
    standin = run.args.standin
    findings = long_findings(1500)
    expect(len(json.dumps(findings, separators=(",", ":")).encode()) < FRAME_LIMIT,
           "the findings answer does not fit in one frame")
    body = snapshot(standin, capabilities=[(name, "active", None)
                                           for name in OBSERVATION + ["detection"]])
    serving = {"mode": "serve", "status": {"snapshot": {"body": body},
                                           "findings": {"body": findings}}}
    endpoint = run.keep(Endpoint(standin, [serving, silent(body), serving, {"mode": "refuse"},
                                           serving]))
    start_accessibility_bus(run)
    reader = ScreenReader(run)
    env = dict(os.environ, LARKSPIRE_TEST_SCRIPT=run.args.page_script)
    for name in ("NO_AT_BRIDGE", "GTK_A11Y"):
        env.pop(name, None)  # the program talks to the accessibility bus
    desktop = Desktop(run, run.doubles(), env=env)
    window = desktop.window()
    page = Page(desktop)
    page.wait_pane("Overview")
    reader.read(desktop)

    # Asked again after the walk, as a screen reader that kept the name would
    # have to: it follows the text shown, and holds nothing else.
    wait_bar_button(reader, "Check now")
    endpoint.next()  # the page's next read waits
    wait_for("a read under way", lambda: page.reports("status")[-1:] == [
        {"state": "Running", "reading": True}], WINDOW_DEADLINE)
    wait_bar_button(reader, "Reading…")
    endpoint.next()
    wait_bar_button(reader, "Check now")

    pane = lambda heard: heard["id"] == "lk-pane"  # noqa: E731
    for label in ("Protection", "Monitoring", "Settings"):
        focus = reader.focus_after(lambda: page.choose(window, label), pane)
        expect(focus["name"] == label, f"the pane was read as {focus['name']!r} when {label} "
                                       "was chosen")

    # From the pane into the theme choice, then along it with the arrow keys.
    focus_window(window)
    for key, label in (("Tab", "System"), ("Right", "Light"), ("Right", "Dark")):
        focus = reader.focus_after(lambda: subprocess.run(["xdotool", "key", key], check=True),
                                   lambda heard: heard["role"] == "radio button")
        expect(focus["name"] == label, f"{key} took the focus to {focus['name']!r}, not {label}")
        if key != "Tab":
            wait_ring(run, page, window, label)

    heard = len(reader.heard())
    endpoint.next()  # every connection refused
    reader.wait("live", lambda h: h["text"] == LOST and h["live"] == "assertive", after=heard,
                timeout=WINDOW_DEADLINE)
    endpoint.next()
    reader.wait("live", lambda h: h["text"] == RESTORED and h["live"] == "assertive",
                after=heard, timeout=WINDOW_DEADLINE)

    # A long list, read to its end where it stands, out of view.
    page.choose(window, "Detections")
    wait_for("the whole findings list", lambda: page.reports("findings")[-1:] == [1500],
             WINDOW_DEADLINE)
    last = findings["findings"][-1]
    read = {}

    # The first question has WebKit build the accessible objects of the
    # whole list, which takes a loaded machine a minute or more.
    def last_read():
        read.update(reader.ask("last-list-item lk-pane", "last-list-item", WINDOW_DEADLINE))
        return last["finding_code"] in read["text"] and last["rule_id"] in read["text"]
    try:
        wait_for("the last finding's text", last_read, WINDOW_DEADLINE, interval=1.0)
    except Failure:
        raise Failure(f"the last finding reads {read.get('text')!r}") from None
    desktop.quit()


def wait_bar_button(reader, name):
    """The top bar's one button named exactly that over AT-SPI."""
    heard = {}

    def named():
        heard.update(reader.ask("button-names header", "button-names"))
        return heard["names"] == [name]
    try:
        wait_for(f"the top bar's button to be named {name!r}", named, PASS_DEADLINE, interval=0.2)
    except Failure:
        raise Failure(f"the top bar's buttons are named {heard.get('names')}, "
                      f"not [{name!r}]") from None


# ---- Orca --------------------------------------------------------------------

# A key that moves the focus has Orca follow it well within this; a key that
# moves nothing is let go after it.
FOCUS_FOLLOWED = 30.0


def orca(run):
    """Debian's Orca over the real window, as its user runs it: an area chosen
    by keyboard is spoken by its name as the focus lands on its pane, and
    nothing is said twice."""
    expect(run.args.page_script, "the Orca scenario needs --page-script (test-hooks build)")
    standin = run.args.standin
    run.keep(Endpoint(standin, [serve(snapshot(standin))]))
    start_accessibility_bus(run)
    run.window_manager()  # xfwm4: the window is activated and focused as on a desktop
    reader = run.keep(Orca(run.args.artifacts, WINDOW_DEADLINE))
    env = dict(os.environ, LARKSPIRE_TEST_SCRIPT=run.args.page_script)
    for name in ("NO_AT_BRIDGE", "GTK_A11Y"):
        env.pop(name, None)  # the program talks to the accessibility bus
    desktop = Desktop(run, run.doubles(), env=env)
    window = desktop.window()
    Page(desktop).wait_pane("Overview")
    subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)

    def press(key):
        """The key, once Orca has followed the focus it moves."""
        moves = len(reader.focus_moves())
        subprocess.run(["xdotool", "key", key], check=True)
        try:
            wait_for(f"Orca to follow the focus after {key}",
                     lambda: len(reader.focus_moves()) > moves, FOCUS_FOLLOWED)
        except Failure:
            pass

    chosen = "Monitoring"
    for _ in range(12):
        press("Tab")
        if reader.focus_moves()[-1:] == [f"[push button | {chosen}]"]:
            break
    else:
        raise Failure(f"Tab never reached {chosen}; Orca followed {reader.focus_moves()}")
    wait_for(f"Orca to speak the {chosen} button",
             lambda: f"{chosen} push button." in reader.texts(), PASS_DEADLINE)
    before = len(reader.texts())
    press("Return")
    try:
        wait_for(f"Orca to name the {chosen} pane", lambda: f"landmark {chosen}." in
                 reader.texts()[before:], PASS_DEADLINE)
    except Failure:
        raise Failure(f"choosing {chosen}, Orca said {reader.texts()[before:]}") from None
    desktop.quit()  # whatever came late has been said by now

    said = reader.texts()
    expect(said[before:].count(f"landmark {chosen}.") == 1 and
           said.count(f"{chosen} push button.") == 1,
           f"{chosen} was not spoken once as the focus landed: {said}")
    twice = [text for text, after in zip(said, said[1:]) if text == after]
    expect(not twice, f"Orca said {twice} twice in a row: {said}")


# ---- the desktop's dark style, through the settings portal ------------------

# The page's surface-base in the light and the dark palette: the background of
# the whole page, and most of what shows around the pane's content.
SURFACE = {"light": (246, 247, 248), "dark": (13, 17, 23)}
# A palette is on screen when this share of the window has its surface colour
# and none has the other's (the Overview shows about a fifth of each).
SURFACE_SHARE = 0.1
PORTAL_NAMESPACE = "org.freedesktop.appearance"
# Long enough for a change that should not happen to have shown: a live
# change is drawn well within a second.
UNCHANGED = 3.0


def surface_shares(path):
    """The share of the screenshot's pixels in each palette's surface colour."""
    _width, raster = pixels(path)
    total = max(1, len(raster) // 3)
    counts = dict.fromkeys(SURFACE, 0)
    names = {colour: name for name, colour in SURFACE.items()}
    for at in range(0, len(raster) - 2, 3):
        name = names.get((raster[at], raster[at + 1], raster[at + 2]))
        if name:
            counts[name] += 1
    return {name: count / total for name, count in counts.items()}


def shows_palette(shares, palette):
    other = "light" if palette == "dark" else "dark"
    return shares[palette] >= SURFACE_SHARE and shares[other] == 0


def wait_palette(run, window, palette, name, never=None):
    """A screenshot of the window (kept as NAME.png) once its page is drawn
    in that palette; with `never`, it fails as soon as the page shows that
    other palette on its way."""
    os.makedirs(run.args.artifacts, exist_ok=True)
    path = os.path.join(run.args.artifacts, name + ".png")
    seen = {}

    def drawn():
        subprocess.run(["/usr/bin/import", "-window", window, path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        seen.update(surface_shares(path))
        if never and shows_palette(seen, never):
            raise Failure(f"the page was drawn {never} before it was {palette}: {path}")
        return shows_palette(seen, palette)
    try:
        wait_for(f"the page drawn {palette} ({name})", drawn, WINDOW_DEADLINE, interval=0.2)
    except Failure as failure:
        if "before it was" in str(failure):
            raise
        raise Failure(f"the page is not {palette}: surface shares {seen}, screenshot {path}") \
            from None
    return path


def expect_palette_kept(run, window, palette, name):
    """The page still in that palette after a while in which nothing should change."""
    time.sleep(UNCHANGED)
    path = os.path.join(run.args.artifacts, name + ".png")
    subprocess.run(["/usr/bin/import", "-window", window, path], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shares = surface_shares(path)
    expect(shows_palette(shares, palette),
           f"the page is no longer {palette}: surface shares {shares}, screenshot {path}")


def frame_top_left(window):
    """Where GTK's own frame of the window begins on the screen: the window's
    corner inside the shadow it draws around itself (_GTK_FRAME_EXTENTS)."""
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    extents = subprocess.run(["xprop", "-id", window, "_GTK_FRAME_EXTENTS"], capture_output=True,
                             text=True).stdout
    numbers = [int(n) for n in re.findall(r"-?\d+", extents.split("=", 1)[-1])]
    expect(len(numbers) == 4, f"GTK draws no frame of its own: {extents.strip()!r}")
    left, _right, top, _bottom = numbers
    return x + left, y + top


def title_bar_colour(run, window, name):
    """The median colour of the title bar GTK draws (GTK_CSD=1 under a
    compositing window manager, as GTK on GNOME always draws it): a band
    across its left part, clear of the title and the buttons."""
    path = os.path.join(run.args.artifacts, name + "-screen.png")
    subprocess.run(["/usr/bin/import", "-window", "root", path], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    width, raster = pixels(path)
    left, top = frame_top_left(window)
    band = []
    for y in range(max(0, top) + 6, max(0, top) + 28, 3):
        for x in range(max(0, left) + 20, max(0, left) + 380, 4):
            at = (y * width + x) * 3
            band.append(tuple(raster[at:at + 3]))
    band.sort(key=sum)
    return band[len(band) // 2]


def wait_title_bar(run, window, palette, name):
    seen = []

    def follows():
        colour = title_bar_colour(run, window, name)
        seen[:] = [colour]
        return max(colour) < 80 if palette == "dark" else min(colour) > 180
    try:
        wait_for(f"the title bar drawn {palette}", follows, PASS_DEADLINE, interval=0.3)
    except Failure:
        raise Failure(f"the title bar is {seen}, not {palette}") from None


def expect_quiet_about_the_portal(desktop):
    """Nothing of the portal reaches the log: no line of the program's, nor a
    GLib or GTK warning."""
    words = ("portal", "appearance", "color-scheme", "colour", "dark", "gdbus", "glib-",
             "gtk-", "critical")
    said = [line for line in desktop.log() if any(w in line.lower() for w in words)]
    expect(not said, f"the log mentions the portal or a warning: {said}")


def dark_style_desktop(run, compositor=True, env=None):
    """The program against a healthy stand-in, its window's title bar drawn by
    GTK under xfwm4's compositor (none with compositor=False)."""
    standin = run.args.standin
    run.keep(Endpoint(standin, [serve(snapshot(standin))]))
    env = dict(env or os.environ)
    if compositor:
        run.window_manager(compositor=True)
        env["GTK_CSD"] = "1"
    return Desktop(run, run.doubles(), env=env)


def dark_style_followed(run):
    """The desktop's dark style at start draws the page and the title bar dark
    from the first frame; the portal's changes to no preference, dark, light
    and dark again are followed live."""
    portal = run.portal(1)
    desktop = dark_style_desktop(run)
    window = desktop.window()
    wait_palette(run, window, "dark", "dark-style-dark", never="light")
    wait_title_bar(run, window, "dark", "dark-style-dark")
    reads = [c["method"] for c in portal.calls() if c["method"] != "ReadAll"]
    expect(reads == ["ReadOne"], f"the portal was asked {reads}")
    for scheme, palette, name in ((0, "light", "dark-style-no-preference"),
                                  (1, "dark", "dark-style-dark-again"),
                                  (2, "light", "dark-style-light"),
                                  (1, "dark", "dark-style-dark-once-more")):
        portal.set_color_scheme(scheme)
        wait_palette(run, window, palette, name)
        wait_title_bar(run, window, palette, name)
    expect(desktop.windows() == 1, "the window was made again")
    expect_quiet_about_the_portal(desktop)
    desktop.quit()


def gnome_window_palette(run, gnome, palette, name):
    """On GNOME Shell: a screenshot of the focused window (kept as NAME.png)
    once its page and the title bar GTK draws there show that palette."""
    os.makedirs(run.args.artifacts, exist_ok=True)
    path = os.path.join(run.args.artifacts, name + ".png")
    seen = {}

    def drawn():
        gnome.screenshot(path, window=True)
        seen.update(surface_shares(path), title=title_band_colour(path))
        title = seen["title"]
        return shows_palette(seen, palette) and (
            max(title) < 80 if palette == "dark" else min(title) > 180)
    try:
        wait_for(f"the window drawn {palette} ({name})", drawn, WINDOW_DEADLINE, interval=0.5)
    except Failure:
        raise Failure(f"the window is not {palette}: {seen}, screenshot {path}") from None


def title_band_colour(path):
    """The median colour of a band across the left of a window's title bar,
    clear of the title and the buttons."""
    width, raster = pixels(path)
    band = sorted((tuple(raster[(y * width + x) * 3:(y * width + x) * 3 + 3])
                   for y in range(6, 28, 3) for x in range(20, 380, 4)), key=sum)
    return band[len(band) // 2]


def gnome_shell_dark_style(run):
    """On GNOME Shell, with the settings portal the run gives it: the Dark
    style at start draws the page and GTK's title bar dark, and the portal's
    change to light and back to dark is followed live."""
    run.keep(Endpoint(run.args.standin, [serve(snapshot(run.args.standin))]))
    gnome = run.gnome_shell()
    portal = run.portal(1)
    program = run.keep(Process("program", [run.args.program], env=gnome.client_env()))
    # By its second read the page has drawn its first answer.
    wait_for("the page's second read", lambda: sum(
        "get_status_snapshot -> ok" in line for line in program.stderr_lines()) >= 2,
             WINDOW_DEADLINE)
    wait_for("the window to have the focus",
             lambda: (gnome.window_of(APP_ID) or {}).get("has-focus"), WINDOW_DEADLINE)
    gnome_window_palette(run, gnome, "dark", "gnome-shell-dark-style")
    portal.set_color_scheme(2)
    gnome_window_palette(run, gnome, "light", "gnome-shell-light-style")
    portal.set_color_scheme(1)
    gnome_window_palette(run, gnome, "dark", "gnome-shell-dark-style-again")
    portal.set_color_scheme(0)
    gnome_window_palette(run, gnome, "light", "gnome-shell-no-preference")
    found = [line for line in program.stderr_lines() if "-CRITICAL" in line]
    expect(found == [], f"{found}")
    program.popen.send_signal(signal.SIGTERM)
    expect(program.wait_exit(timeout=WINDOW_DEADLINE) == 0, "exit code")


def dark_style_version_1(run):
    """A portal of version 1, without ReadOne: its Read answer, wrapped in one
    more variant, is read, and its changes are followed."""
    portal = run.portal(1, version=1)
    desktop = dark_style_desktop(run, compositor=False)
    window = desktop.window()
    wait_palette(run, window, "dark", "dark-style-version-1", never="light")
    # ReadOne, which this version lacks, is refused by the bus library before
    # the double sees it; Read follows it.
    reads = [c["method"] for c in portal.calls() if c["method"] != "ReadAll"]
    expect(reads == ["Read"], f"the portal was asked {reads}")
    portal.set_color_scheme(2)
    wait_palette(run, window, "light", "dark-style-version-1-light")
    portal.set_color_scheme(1)
    wait_palette(run, window, "dark", "dark-style-version-1-dark")
    expect_quiet_about_the_portal(desktop)
    desktop.quit()


def dark_style_no_portal(run):
    """No portal: the page is light and nothing is logged; a portal that
    starts later is read, and so is the one that replaces it."""
    desktop = dark_style_desktop(run, compositor=False)
    window = desktop.window()
    desktop.wait_log("get_status_snapshot -> ok", timeout=WINDOW_DEADLINE)
    wait_palette(run, window, "light", "dark-style-no-portal")
    expect_quiet_about_the_portal(desktop)
    first = run.portal(1)
    wait_palette(run, window, "dark", "dark-style-portal-later")
    first.stop()
    expect_palette_kept(run, window, "dark", "dark-style-portal-gone")
    run.portal(0)
    wait_palette(run, window, "light", "dark-style-portal-replaced")
    expect_quiet_about_the_portal(desktop)
    desktop.quit()


def dark_style_no_key(run):
    """A portal without the setting: asked, it answers with an error; the page
    stays light and nothing is logged, until the setting appears as dark."""
    portal = run.portal(1, key=False)
    desktop = dark_style_desktop(run, compositor=False)
    window = desktop.window()
    wait_for("the program to ask the portal", lambda: portal.calls("ReadOne"))
    desktop.wait_log("get_status_snapshot -> ok", timeout=WINDOW_DEADLINE)
    wait_palette(run, window, "light", "dark-style-no-key")
    expect_quiet_about_the_portal(desktop)
    portal.set_color_scheme(1)
    wait_palette(run, window, "dark", "dark-style-key-appears")
    expect_quiet_about_the_portal(desktop)
    desktop.quit()


def dark_style_silent_portal(run):
    """A portal that never answers a read does not hold the window back; its
    change signal is still followed."""
    portal = run.portal(1, answer=False)
    desktop = dark_style_desktop(run, compositor=False)
    window = desktop.window()
    wait_for("the program to ask the portal", lambda: portal.calls("ReadOne"))
    desktop.wait_log("get_status_snapshot -> ok", timeout=WINDOW_DEADLINE)
    wait_palette(run, window, "light", "dark-style-silent-portal")
    portal.set_color_scheme(1)
    wait_palette(run, window, "dark", "dark-style-silent-portal-dark")
    expect_quiet_about_the_portal(desktop)
    desktop.quit()


def dark_style_foreign_signals(run):
    """Changes of other settings, values of another type and a change sent to
    the program by someone other than the portal are ignored; the portal's own
    changes still count."""
    portal = run.portal(1)
    desktop = dark_style_desktop(run, compositor=False)
    window = desktop.window()
    wait_palette(run, window, "dark", "dark-style-before-foreign", never="light")
    for namespace, key, value in (
            ("org.gnome.desktop.interface", "color-scheme", "uint32 2"),
            ("org.gnome.desktop.interface", "color-scheme", "'prefer-light'"),
            (PORTAL_NAMESPACE, "accent-color", "uint32 2"),
            (PORTAL_NAMESPACE, "contrast", "uint32 0"),
            (PORTAL_NAMESPACE, "color-scheme", "'prefer-light'"),
            (PORTAL_NAMESPACE, "color-scheme", "int32 2"),
            (PORTAL_NAMESPACE, "color-scheme", "<<uint32 2>>")):
        portal.signal(namespace, key, value)
    # Sent to the program alone, which the bus delivers whatever the sender;
    # the program has one connection to the bus, the tray item's.
    program = desktop.doubles.events("item")[0]["sender"]
    bus = Bus()
    bus.conn.emit_signal(program, "/org/freedesktop/portal/desktop",
                         "org.freedesktop.portal.Settings", "SettingChanged",
                         GLib.Variant("(ssv)", (PORTAL_NAMESPACE, "color-scheme",
                                                GLib.Variant("u", 2))))
    bus.conn.flush_sync(None)
    expect_palette_kept(run, window, "dark", "dark-style-after-foreign")
    portal.set_color_scheme(2)
    wait_palette(run, window, "light", "dark-style-after-foreign-light")
    expect_quiet_about_the_portal(desktop)
    desktop.quit()


def choose_theme(page, window, label):
    """A click on the Settings area's theme option of that label."""
    def option():
        options = (page.reports("theme") or [[]])[-1]
        return next((o for o in options if o["label"] == label), None)
    box = wait_for(f"the theme option {label}", option, WINDOW_DEADLINE)["box"]
    x, y = (box["left"] + box["right"]) / 2, (box["top"] + box["bottom"]) / 2
    subprocess.run(["xdotool", "mousemove", "--window", window, str(int(x)), str(int(y)),
                    "click", "1"], check=True)


def dark_style_theme_forced(run):
    """The page's own theme setting keeps its meaning beside the desktop's
    style: "Light" stays light while the desktop is dark, "Dark" stays dark
    while it is not, and "System" follows it again."""
    expect(run.args.page_script, "this scenario needs --page-script (test-hooks build)")
    portal = run.portal(1)
    desktop = dark_style_desktop(run, compositor=False,
                                 env=dict(os.environ, LARKSPIRE_TEST_SCRIPT=run.args.page_script))
    window = desktop.window()
    page = Page(desktop)
    page.wait_pane("Overview")
    wait_palette(run, window, "dark", "dark-style-theme-system", never="light")
    page.choose(window, "Settings")
    page.wait_pane("Settings")
    choose_theme(page, window, "Light")
    wait_palette(run, window, "light", "dark-style-theme-light-desktop-dark")
    portal.set_color_scheme(0)
    expect_palette_kept(run, window, "light", "dark-style-theme-light-desktop-none")
    choose_theme(page, window, "Dark")
    wait_palette(run, window, "dark", "dark-style-theme-dark-desktop-none")
    portal.set_color_scheme(2)
    expect_palette_kept(run, window, "dark", "dark-style-theme-dark-desktop-light")
    choose_theme(page, window, "System")
    wait_palette(run, window, "light", "dark-style-theme-system-desktop-light")
    portal.set_color_scheme(1)
    wait_palette(run, window, "dark", "dark-style-theme-system-desktop-dark")
    desktop.quit()


SCENARIOS = {fn.__name__: fn for fn in (no_endpoint, healthy_then_findings, capability_degrading,
                                         contact_flapping, stalled_endpoint, silent_endpoint,
                                         silent_then_answering, close_to_tray, two_instances,
                                         page_areas, screen_reader, orca, breathing_rate,
                                         sway_window, reduced_motion_live, reduced_motion_gnome,
                                         gnome_shell_focus, installed, dark_style_followed,
                                         dark_style_version_1, dark_style_no_portal,
                                         dark_style_no_key, dark_style_silent_portal,
                                         dark_style_foreign_signals, dark_style_theme_forced,
                                         gnome_shell_dark_style)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--program", required=True)
    parser.add_argument("--standin", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--page-script")
    parser.add_argument("--desktop-entries")
    return run_scenario(SCENARIOS, Run(parser.parse_args()))


if __name__ == "__main__":
    sys.exit(main())
