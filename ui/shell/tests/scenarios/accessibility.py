"""The page read over the accessibility bus as a screen reader reads it, and
what Orca says.
"""
import datetime
import json
import os
import subprocess

from gi.repository import GLib

from harness.e2e_support import Bus, Failure, HERE, Process, expect, wait_for
from harness.orca_speech import Orca
from harness.program import (Desktop, Endpoint, OBSERVATION, PASS_DEADLINE, Page, WINDOW_DEADLINE,
                             focus_window, pixels, serve, silent, snapshot)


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


SCENARIOS = (screen_reader, orca)
