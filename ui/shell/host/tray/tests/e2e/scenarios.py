#!/usr/bin/python3
"""The tray scenarios; run_e2e.py runs each inside a private session."""
import argparse
import json
import os
import signal
import re
import socket
import subprocess
import sys
import time
from importlib.machinery import SourceFileLoader

import e2e_support
from e2e_support import (APP_ID, ICON_SIDES, RUN_DIR, Bus, Process, Weston, close_window,
                         drawn_design_side, expect, expect_application_icon, install_theme_icon,
                         pixel_argb, png_pixels,
                         screenshot, theme_icon_files, wait_for, window_geometry, x_windows)

GREY = (255, 107, 114, 128)
STARTING_MENU = [("Starting — nothing read yet", False), ("---", True),
                 ("Open Larkspire", True), ("Quit", True)]


class Run(e2e_support.Run):
    """The tray scenarios also start the harness, the stand-in and the program."""

    def harness(self):
        h = self.keep(Process("harness", [self.args.harness], stdin=True))
        h.wait_stdout("ready")
        return h

    def endpoint(self, phases):
        """The stand-in endpoint playing `phases`, one after the other on next()."""
        return self.keep(Endpoint(self.args.standin, phases))

    def program(self, env=None):
        p = self.keep(Process("program", [self.args.program], env=env))
        return p

    def activation_host(self, display):
        """The test host with a window of its own on a Wayland display
        (activation_host.py), shown there."""
        h = self.keep(Process("test-host", ["/usr/bin/python3",
                                            os.path.join(e2e_support.HERE, "activation_host.py")],
                              stdin=True, env=display.client_env()))
        h.wait_stdout("ready")
        return h

# ---- the tray and notification backends, through the harness --------------

def harness_status_notifier_item(run):
    doubles = run.doubles()
    harness = run.harness()
    bus = Bus()
    service = doubles.wait_item()
    item = bus.item(service)
    expect(item["Id"] == "larkspire", f"Id {item['Id']!r}")
    expect(item["ItemIsMenu"] is False, "ItemIsMenu")
    expect(item["Menu"] == "/MenuBar", f"Menu {item['Menu']!r}")
    expect(bus.tooltip(service) == "Larkspire — starting", "starting tooltip")
    # ARGB32 in network order: the grey of the first tray at a filled pixel,
    # transparent in the margin.
    expect(pixel_argb(item["IconPixmap"], 7, 2) == GREY, "grey pixel")
    expect(pixel_argb(item["IconPixmap"], 0, 0) == (0, 0, 0, 0), "margin")
    # Each size drawn for itself: at 16 the margin is one pixel and the
    # bracket's stroke starts at x 4 in white.
    expect(pixel_argb(item["IconPixmap"], 1, 8, side=16) == GREY, "16: the square's edge")
    expect(pixel_argb(item["IconPixmap"], 4, 8, side=16) == (255, 255, 255, 255), "16: stroke")
    expect(pixel_argb(item["IconPixmap"], 12, 24, side=48) == GREY, "48: left of the stroke")
    expect(pixel_argb(item["IconPixmap"], 13, 24, side=48) == (255, 255, 255, 255), "48: stroke")
    expect(item["Status"] == "Active", f"Status {item['Status']!r}")
    expect(bus.menu_texts(service) == STARTING_MENU, f"menu {bus.menu_texts(service)}")

    bus.activate(service)
    harness.wait_stdout("activate")
    bus.click(service, "Quit")
    harness.wait_stdout("item quit")
    bus.click(service, "Open Larkspire")
    harness.wait_stdout("item open")

    # Same lines again: the exported layout is left alone (an open menu stays
    # open); new lines replace it.
    revision, _ = bus.menu(service)
    harness.send("update 1\tLarkspire — observing. No indicators loaded.\tStarting — nothing read yet")
    harness.wait_stdout("updated")
    wait_for("the new tooltip",
             lambda: bus.tooltip(service) == "Larkspire — observing. No indicators loaded.")
    time.sleep(0.5)  # give a (wrong) layout update the chance to show
    expect(bus.menu(service)[0] == revision, "an unchanged menu was re-exported")
    expect(pixel_argb(bus.item(service)["IconPixmap"], 7, 2) == (255, 217, 119, 6), "amber")
    # Attention asks for it, and shows the same image where a host shows the
    # attention icon instead.
    wait_for("NeedsAttention", lambda: bus.item(service)["Status"] == "NeedsAttention")
    expect(bus.item(service)["AttentionIconPixmap"] == bus.item(service)["IconPixmap"],
           "the attention icon is the state's image")

    harness.send("update 0\tok\tone\ttwo\tthree")
    wait_for("the new menu", lambda: bus.menu_texts(service)[:3] ==
             [("one", False), ("two", False), ("three", False)])
    expect(len(bus.menu(service)[1]) == 6, "three lines, separator, two commands")
    expect(bus.item(service)["Status"] == "Active", "Observing no longer asks for attention")
    for state in (2, 3, 1):
        harness.send(f"update {state}\tstate {state}\tone")
        wait_for(f"state {state}", lambda: bus.tooltip(service) == f"state {state}")
        want = "NeedsAttention" if state == 1 else "Active"
        expect(bus.item(service)["Status"] == want, f"state {state}: {bus.item(service)['Status']}")
    # A host hears of each change of status once.
    def statuses():
        return [e["args"][0] for e in doubles.events("item-signal") if e["name"] == "NewStatus"]
    wait_for("the third NewStatus", lambda: len(statuses()) >= 3)
    expect(statuses() == ["NeedsAttention", "Active", "NeedsAttention"], f"NewStatus {statuses()}")


def harness_watcher_restart(run):
    """A tray host that restarts (a panel restart) gets the item again."""
    doubles = run.doubles()
    run.harness()
    first = doubles.wait_item()
    doubles.stop()
    again = run.doubles()
    expect(again.wait_item() == first, "the same item")
    expect(Bus().tooltip(first) == "Larkspire — starting", "the item still answers")


def harness_notifications(run):
    doubles = run.doubles()
    harness = run.harness()
    harness.send("notify Capability <i>x</i> is no longer active\tfilter <b>gone</b> & \"more\"")
    harness.wait_stdout("shown")
    note = wait_for("a notification", lambda: doubles.events("notify"))[0]
    expect(note["summary"] == "Capability <i>x</i> is no longer active", note["summary"])
    # The server reads markup: the agent's text is escaped so it shows as is.
    expect(note["body"] == "filter &lt;b&gt;gone&lt;/b&gt; &amp; &quot;more&quot;", note["body"])
    expect(note["hints"].get("desktop-entry") == "com.larkspire.desktop", str(note["hints"]))
    # From the build tree the theme has no icon of the application's name:
    # its drawing goes along, so the notification still shows whose it is.
    expect_application_icon(note, in_theme=False)


def harness_notification_icon_in_theme(run):
    """Installed, the application's icon is in the theme: the notification
    names it and carries no image of its own."""
    install_theme_icon()
    doubles = run.doubles()
    harness = run.harness()
    harness.send("notify Title\tBody")
    harness.wait_stdout("shown")
    note = wait_for("a notification", lambda: doubles.events("notify"))[0]
    expect_application_icon(note, in_theme=True)


def harness_plain_notifications(run):
    doubles = run.doubles("--no-markup")
    harness = run.harness()
    harness.send("notify Title\ta <b> & c")
    harness.wait_stdout("shown")
    note = wait_for("a notification", lambda: doubles.events("notify"))[0]
    expect(note["body"] == "a <b> & c", note["body"])


def harness_refused_notifications(run):
    run.doubles("--refuse-notifications")
    harness = run.harness()
    harness.send("notify Title\tBody")
    harness.wait_stdout("refused: notifications are switched off")


def harness_no_notification_service(run):
    run.doubles("--no-notifications")
    harness = run.harness()
    harness.send("notify Title\tBody")
    wait_for("a refusal", lambda: any(l.startswith("refused: ") for l in harness.stdout_lines()))
    harness.send("update 2\tstill here\tline")
    harness.wait_stdout("updated")


def harness_unanswered_notifications(run):
    """A server that takes Notify and never answers: each call is reported as
    refused once its time is up, and the calls reach the server in order."""
    doubles = run.doubles("--hang-notifications")
    harness = run.harness()
    for title in ("first", "second", "third"):
        harness.send(f"notify {title}\tBody")
    wait_for("three refusals", lambda: len(refusals(harness)) == 3, timeout=60)
    expect(set(refusals(harness)) == {"refused: " + UNANSWERED}, str(refusals(harness)))
    got = [note["summary"] for note in doubles.events("notify")]
    expect(got == ["first", "second", "third"], f"notifications {got}")


def refusals(process):
    return [line for line in process.stdout_lines() if line.startswith("refused: ")]


def harness_capabilities_once(run):
    """The server's capabilities are asked once, and again when another server
    takes the name."""
    doubles = run.doubles()
    harness = run.harness()
    for _ in range(3):
        harness.send("notify Title\ta <b> & c")
    wait_for("three notifications", lambda: harness.stdout_lines().count("shown") == 3)
    expect(len(doubles.events("capabilities")) == 1,
           f"capabilities asked {len(doubles.events('capabilities'))} times")
    expect({note["body"] for note in doubles.events("notify")} == {"a &lt;b&gt; &amp; c"},
           "escaped for a server that reads markup")

    doubles.stop()
    plain = run.doubles("--no-markup")
    harness.send("notify Title\ta <b> & c")
    wait_for("a fourth notification", lambda: harness.stdout_lines().count("shown") == 4)
    expect(len(plain.events("capabilities")) == 1, "the new server was asked")
    expect(plain.notifications() == [("Title", "a <b> & c")], str(plain.notifications()))


def harness_xembed(run):
    """No StatusNotifierWatcher: the icon lives in an XEmbed tray."""
    run.doubles("--no-watcher")
    run.keep(Process("trayer", ["trayer", "--edge", "top", "--align", "left",
                                "--widthtype", "pixel", "--width", "200",
                                "--heighttype", "pixel", "--height", "32",
                                "--SetDockType", "false", "--expand", "false"]))
    tray_window = wait_for("the XEmbed tray", lambda: x_windows("^panel$"))[0]
    empty = tray_tree(tray_window)
    harness = run.harness()
    wait_for("the icon to dock", lambda: tray_tree(tray_window) > empty)
    # trayer sits at the top left, its first icon at its left end.
    x, y = 16, 16
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
    harness.wait_stdout("activate")
    before = visible_windows()
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "3"], check=True)
    wait_for("the menu to open", lambda: len(visible_windows()) > len(before))
    expect(harness.stdout_lines().count("activate") == 1,
           "one left click gave one activation; a right click gives none")


def tray_tree(tray_window):
    """How many windows the tray holds; a docked icon adds to them."""
    tree = subprocess.run(["xwininfo", "-tree", "-id", tray_window],
                          capture_output=True, text=True).stdout
    return len(re.findall(r"^\s+0x[0-9a-f]+ ", tree, re.MULTILINE))


def visible_windows():
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""],
                          capture_output=True, text=True).stdout.split()


# ---- the real program ------------------------------------------------------

PREFIX = "larkspire-desktop: "
CREATED = PREFIX + "window main created with the bridge as an initialization script"
NOT_ANSWERING_MENU = [("Not answering — Larkspire cannot be read", False), ("---", True),
                      ("Open Larkspire", True), ("Quit", True)]


def main_windows():
    return x_windows("^Larkspire$", min_width=300)


def creations(program):
    return program.stderr_lines().count(CREATED)


def program_lifecycle(run):
    """No endpoint: grey tray, window closed to the tray and reopened, Quit."""
    doubles = run.doubles()
    program = run.program()
    bus = Bus()
    service = doubles.wait_item()
    program.wait_stderr(PREFIX + "tray Unreachable")
    wait_for("the not-answering tooltip",
             lambda: bus.tooltip(service) == "Larkspire — not answering")
    wait_for("the not-answering menu", lambda: bus.menu_texts(service) == NOT_ANSWERING_MENU)
    expect(pixel_argb(bus.item(service)["IconPixmap"], 7, 2) == GREY, "grey icon")
    expect(doubles.notifications() == [], "the first pass raises nothing")
    window = wait_for("the main window", lambda: main_windows())[0]
    expect(creations(program) == 1, "one window at start")

    # Closing the window leaves the process in the tray.
    close_window(window)
    wait_for("the window to close", lambda: not main_windows())
    expect(program.popen.poll() is None, "the process ended with its window")

    # A left click (Activate) brings a new window; a second one, no other.
    bus.activate(service)
    wait_for("a new window", lambda: creations(program) == 2)
    wait_for("it to show", lambda: main_windows())
    bus.activate(service)
    bus.click(service, "Open Larkspire")
    time.sleep(1.0)
    expect(creations(program) == 2, "an open window is brought forward, not made again")
    expect(len(main_windows()) == 1, "one window")

    # The status lines do nothing; Quit ends the process with code 0.
    bus.click(service, "Not answering — Larkspire cannot be read")
    try:
        bus.click(service, "Quit")
    except Exception:
        pass  # the process may end before it answers
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")
    expect(not any("unknown tray item" in l for l in program.stderr_lines()), "unknown item")


class Endpoint:
    def __init__(self, standin, phases):
        self.scenario = os.path.join(RUN_DIR, "endpoint-scenario.json")
        with open(self.scenario, "w", encoding="utf-8") as f:
            json.dump({"phases": phases}, f)
        pipes = os.environ["LARKSPIRE_PIPE_DIR"]
        self.process = Process("stand-in", ["/usr/bin/python3", standin, "--dir", pipes,
                                            "--scenario", self.scenario])
        if phases[0].get("mode", "serve") == "serve":
            wait_for("the status socket",
                     lambda: os.path.exists(os.path.join(pipes, "larkspire-ui")))

    def next(self):
        self.process.popen.send_signal(signal.SIGUSR1)

    def stop(self):
        self.process.stop()


def snapshot(standin, findings=0, actionable=0, capabilities=None):
    """A full snapshot from the stand-in's demo, with these counts and entries."""
    demo = SourceFileLoader("standin", standin).load_module().Demo()
    body = demo.snapshot()
    body["detection"].update(indicators_loaded=500, matches=40, findings=findings,
                             matches_actionable=actionable)
    entries = capabilities or [("process_observation", "active", None),
                               ("file_observation", "active", None),
                               ("network_observation", "active", None)]
    body["capabilities"]["entries"] = [
        {"capability": c, "state": st, "reason": r} for c, st, r in entries]
    return body


def serve(body):
    return {"mode": "serve", "status": {"snapshot": {"body": body}}}


def count(program, line):
    return program.stderr_lines().count(PREFIX + line)


def program_alerts(run):
    """A flapping endpoint: exact alert texts, each kind throttled on its own."""
    standin = run.args.standin
    healthy = snapshot(standin)
    stopped = snapshot(standin, findings=2, actionable=1, capabilities=[
        ("process_observation", "degraded", None),
        ("file_observation", "active", None),
        ("network_observation", "degraded", "filter <b>driver</b>\n unloaded\u202e")])
    endpoint = run.endpoint([serve(healthy), {"mode": "absent"}, serve(healthy),
                             {"mode": "absent"}, serve(healthy), serve(stopped)])
    doubles = run.doubles()
    program = run.program()
    bus = Bus()
    service = doubles.wait_item()
    program.wait_stderr(PREFIX + "tray Observing")
    wait_for("the observing tooltip", lambda: bus.tooltip(service) ==
             "Larkspire — observing. 500 indicators, 40 matches, none actionable.")
    expect(pixel_argb(bus.item(service)["IconPixmap"], 7, 2) == (255, 17, 115, 212), "blue")
    expect(bus.item(service)["Status"] == "Active", "Observing asks for no attention")

    endpoint.next()  # gone
    program.wait_stderr(PREFIX + "alert ContactLost")
    endpoint.next()  # back
    program.wait_stderr(PREFIX + "alert ContactRestored")
    endpoint.next()  # gone again within five minutes: not shown
    wait_for("the second loss", lambda: count(program, "tray Unreachable") == 2)
    endpoint.next()  # back again: not shown either
    wait_for("the second return", lambda: count(program, "tray Observing") == 3)
    endpoint.next()  # two capabilities stop, findings and actionable matches grow
    program.wait_stderr(PREFIX + "alert ActionableDetection")
    wait_for("five notifications", lambda: len(doubles.notifications()) >= 5)
    tail = " Nothing was blocked — this endpoint observes only."
    expected = [
        ("Larkspire is not answering", "No local endpoint is listening."),
        ("Larkspire is answering again", "The interface is reading the local endpoint again."),
        # The agent's reason is cleaned, and escaped for a server that reads markup.
        ("Network observation is no longer active",
         "filter &lt;b&gt;driver&lt;/b&gt; unloaded (1 more also stopped)"),
        ("A rule found something", "2 new rule findings on this endpoint." + tail),
        ("A detection could have been acted on",
         "1 new event matched an indicator strong enough to justify a response." + tail),
    ]
    time.sleep(1.0)  # nothing more may follow
    got = doubles.notifications()
    expect(got == expected, f"notifications {got}")
    expect(count(program, "alert ContactLost") == 1, "the second loss was throttled")
    expect(count(program, "alert ContactRestored") == 1, "the second return was throttled")
    for note in doubles.events("notify"):
        expect(note["hints"].get("desktop-entry") == "com.larkspire.desktop", "desktop entry")
        expect_application_icon(note, in_theme=False)
    wait_for("the attention tooltip", lambda: bus.tooltip(service) ==
             "Larkspire — observing. 1 of 40 matches could have been acted on.")
    expect(bus.menu_texts(service)[:3] == [
        ("Watching — 1 of 3 capabilities active", False),
        ("500 indicators · 40 matches · 1 actionable", False),
        ("2 findings recorded", False)], str(bus.menu_texts(service)))
    expect(bus.item(service)["Status"] == "NeedsAttention", "the Attention state asks for it")
    expect(pixel_argb(bus.item(service)["IconPixmap"], 7, 2) == (255, 217, 119, 6), "amber")


def program_notifications_refused(run):
    """No notification service: the alert is logged as refused and the program goes on."""
    standin = run.args.standin
    endpoint = run.endpoint([serve(snapshot(standin)), {"mode": "absent"},
                             serve(snapshot(standin))])
    doubles = run.doubles("--no-notifications")
    program = run.program()
    service = doubles.wait_item()
    program.wait_stderr(PREFIX + "tray Observing")
    endpoint.next()
    program.wait_stderr(PREFIX + "alert ContactLost")
    wait_for("the refusal", lambda: any(
        l.startswith(PREFIX + "notification refused: ") for l in program.stderr_lines()))
    endpoint.next()
    program.wait_stderr(PREFIX + "alert ContactRestored")
    wait_for("the tray to follow", lambda: Bus().tooltip(service).startswith(
        "Larkspire — observing."))


UNANSWERED = "the notification service did not answer in 5 s"


def program_unanswered_notifications(run):
    """A notification server that takes Notify and never answers holds neither
    the watcher nor the tray: the endpoint is denied from about 8 s to about
    20 s, and within 45 s there is no stall."""
    standin = run.args.standin
    healthy = serve(snapshot(standin))
    denied = {"mode": "serve", "status": {"snapshot": {"kind": 3, "body": {"class": "denied"}}}}
    endpoint = run.endpoint([healthy, denied, healthy])
    doubles = run.doubles("--hang-notifications")
    started = time.monotonic()
    program = run.program()
    service = doubles.wait_item()
    program.wait_stderr(PREFIX + "tray Observing")
    sleep_until(started + 8)
    endpoint.next()
    program.wait_stderr(PREFIX + "tray Unreachable")
    program.wait_stderr(PREFIX + "alert ContactLost")
    sleep_until(started + 20)
    endpoint.next()
    wait_for("contact again", lambda: count(program, "tray Observing") == 2)
    program.wait_stderr(PREFIX + "alert ContactRestored")
    wait_for("the tray to follow", lambda: Bus().tooltip(service) ==
             "Larkspire — observing. 500 indicators, 40 matches, none actionable.")
    wait_for("both refusals", lambda: count(program, "notification refused: " + UNANSWERED) == 2)
    sleep_until(started + 45)
    expect(count(program, "the endpoint watcher has stopped responding") == 0, "a stall line")
    trays = [l for l in program.stderr_lines() if l.startswith(PREFIX + "tray ")]
    expect(trays == [PREFIX + "tray Observing", PREFIX + "tray Unreachable",
                     PREFIX + "tray Observing"], str(trays))
    expect(doubles.notifications() == [
        ("Larkspire is not answering", "This account may not read the local endpoint."),
        ("Larkspire is answering again", "The interface is reading the local endpoint again.")],
        str(doubles.notifications()))


def sleep_until(moment):
    time.sleep(max(0.0, moment - time.monotonic()))


STALL = "Larkspire — the interface stopped checking. Open it to see why."


def program_stall(run):
    """A read that hangs: the watchdog logs once, shows the Stalled tray, then recovers."""
    standin = run.args.standin
    healthy = snapshot(standin)
    endpoint = run.endpoint([
        serve(healthy),
        {"mode": "serve", "status": {"snapshot": {"body": healthy, "delay_ms": 24000}}},
        serve(healthy)])
    doubles = run.doubles()
    program = run.program()
    bus = Bus()
    service = doubles.wait_item()
    program.wait_stderr(PREFIX + "tray Observing")
    # Close the window first: the watcher's stall alone, with no page read beside it.
    close_window(wait_for("the main window", lambda: main_windows())[0])
    wait_for("the window to close", lambda: not main_windows())
    endpoint.next()
    program.wait_stderr(PREFIX + "the endpoint watcher has stopped responding", timeout=60)
    wait_for("the stalled tooltip", lambda: bus.tooltip(service) == STALL)
    expect(bus.menu_texts(service) == [(STALL, False), ("---", True), ("Open Larkspire", True),
                                       ("Quit", True)], str(bus.menu_texts(service)))
    expect(pixel_argb(bus.item(service)["IconPixmap"], 7, 2) == (255, 124, 58, 237), "violet")
    expect(bus.item(service)["Status"] == "Active", "Stalled asks for no attention")
    endpoint.next()
    program.wait_stderr(PREFIX + "the endpoint watcher is responding again", timeout=60)
    wait_for("the watcher's own tray", lambda: bus.tooltip(service) ==
             "Larkspire — observing. 500 indicators, 40 matches, none actionable.")
    expect(count(program, "the endpoint watcher has stopped responding") == 1, "one stall line")
    expect(count(program, "the endpoint watcher is responding again") == 1, "one recovery line")
    expect(count(program, "tray Observing") == 1, "the watcher's own state never changed")


def program_starting(run):
    """Before the first read answers, the tray shows the start-up state."""
    standin = run.args.standin
    healthy = snapshot(standin)
    # The first read (the watcher's, before the page has loaded) is slow.
    replies = [{"body": healthy, "delay_ms": 6000}] + [{"body": healthy}] * 200
    run.endpoint([{"mode": "serve", "status": {"snapshot": replies}}])
    doubles = run.doubles()
    program = run.program()
    bus = Bus()
    service = doubles.wait_item()
    expect(bus.tooltip(service) == "Larkspire — starting", bus.tooltip(service))
    expect(bus.menu_texts(service) == STARTING_MENU, str(bus.menu_texts(service)))
    expect(pixel_argb(bus.item(service)["IconPixmap"], 7, 2) == GREY, "grey icon")
    expect(count(program, "tray Observing") == 0, "no pass has ended yet")
    program.wait_stderr(PREFIX + "tray Observing")
    wait_for("the observing tooltip", lambda: bus.tooltip(service) ==
             "Larkspire — observing. 500 indicators, 40 matches, none actionable.")
    expect(doubles.notifications() == [], "the first pass raises nothing")


def program_xembed(run):
    """No StatusNotifierWatcher: the program's icon in an XEmbed tray."""
    run.doubles("--no-watcher")
    run.keep(Process("trayer", ["trayer", "--edge", "top", "--align", "left",
                                "--widthtype", "pixel", "--width", "200",
                                "--heighttype", "pixel", "--height", "32",
                                "--SetDockType", "false", "--expand", "false"]))
    tray_window = wait_for("the XEmbed tray", lambda: x_windows("^panel$"))[0]
    empty = tray_tree(tray_window)
    program = run.program()
    wait_for("the icon to dock", lambda: tray_tree(tray_window) > empty)
    program.wait_stderr(PREFIX + "tray Unreachable")

    # Without a window manager the window would cover the tray: close it.
    close_window(wait_for("the main window", lambda: main_windows())[0])
    wait_for("the window to close", lambda: not main_windows())
    subprocess.run(["xdotool", "mousemove", "16", "16", "click", "1"], check=True)
    wait_for("a new window", lambda: creations(program) == 2)
    close_window(wait_for("the new window", lambda: main_windows())[0])
    wait_for("it to close", lambda: not main_windows())

    before = visible_windows()
    subprocess.run(["xdotool", "mousemove", "16", "16", "click", "3"], check=True)
    wait_for("the menu to open", lambda: len(visible_windows()) > len(before))
    expect(creations(program) == 2, "a right click opens the menu, not the window")
    # The last item is "Quit".
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "--delay", "100", "Up", "Return"], check=True)
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")


def program_end_signals(run):
    """A session's end (SIGTERM), an interrupt (SIGINT) or a closed terminal
    (SIGHUP) ends the program as Quit does: code 0, its tray item gone."""
    doubles = run.doubles()
    bus = Bus()
    for number, ending in enumerate((signal.SIGTERM, signal.SIGINT, signal.SIGHUP)):
        program = run.program()
        service = wait_for("the item", lambda: len(doubles.events("item")) > number and
                           doubles.events("item")[number]["service"])
        program.wait_stderr(PREFIX + "tray Unreachable")
        wait_for("the main window", lambda: main_windows())
        program.popen.send_signal(ending)
        code = program.wait_exit()
        expect(code == 0, f"{ending.name}: exit code {code}")
        wait_for(f"{ending.name}: the item to go", lambda: not bus.has_owner(service))
        expect(not any("CRITICAL" in line for line in program.stderr_lines()), "a critical")


def program_two_instances(run):
    """Two instances side by side, each with its own tray item; each quits alone."""
    doubles = run.doubles()
    first = run.program()
    second = run.program()
    bus = Bus()
    services = wait_for("two items", lambda: [e["service"] for e in doubles.events("item")]
                        if len(doubles.events("item")) >= 2 else None)
    expect(len(set(services)) == 2, f"items {services}")
    for service in services:
        wait_for("the not-answering tooltip",
                 lambda: bus.tooltip(service) == "Larkspire — not answering")
    try:
        bus.click(services[0], "Quit")
    except Exception:
        pass  # the process may end before it answers
    ended = wait_for("one instance to end",
                     lambda: [p for p in (first, second) if p.popen.poll() is not None])
    expect(len(ended) == 1 and ended[0].popen.returncode == 0, "one ended with code 0")
    still = second if ended[0] is first else first
    expect(bus.tooltip(services[1]) == "Larkspire — not answering", "the other goes on")
    try:
        bus.click(services[1], "Quit")
    except Exception:
        pass
    expect(still.wait_exit() == 0, "the other ended with code 0")


# ---- the real program against real desktop components ---------------------
# xfce4-panel (its systray plugin: a StatusNotifierWatcher and host, and an
# XEmbed tray), xfwm4 and dunst, each in the run's own display and bus.

GREY_RGB = GREY[1:]
WHITE_RGB = (255, 255, 255)
CRITICAL = ("-CRITICAL", "-WARNING **")


def criticals(program):
    return [line for line in program.stderr_lines() if any(word in line for word in CRITICAL)]


def icon_box(path, colour):
    """The box (x, y, width, height) of the pixels of exactly that colour in
    a screenshot, or None."""
    width, height, rows = png_pixels(path)
    points = [(x, y) for y in range(height) for x in range(width) if rows[y][x] == colour]
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def panel_shows_icon(run, panel, name):
    """Waits until the panel draws the grey icon; saves the panel and its
    icon enlarged as artefacts; gives the icon's box in the panel."""
    path = run.artifact(name + ".png")

    def drawn():
        panel.screenshot(path)
        return icon_box(path, GREY_RGB)
    box = wait_for("the panel to draw the icon", drawn)
    x, y, width, height = box
    margin = 3
    screenshot(run.artifact(name + "-icon-x8.png"),
               (panel.geometry()[0] + x - margin, panel.geometry()[1] + y - margin,
                width + 2 * margin, height + 2 * margin), zoom=8)
    print(f"{name}: the icon's square is {width}x{height} pixels in a panel "
          f"{panel.geometry()[3]} pixels high")
    return box, path


def quit_from_panel_menu(panel, box):
    """A real right click on the icon in the panel, then "Quit", the last
    item, in the menu the panel draws."""
    x, y, width, height = box
    gx, gy = panel.geometry()[0] + x + width // 2, panel.geometry()[1] + y + height // 2
    before = visible_windows()
    subprocess.run(["xdotool", "mousemove", str(gx), str(gy), "click", "3"], check=True)
    wait_for("the panel's menu to open", lambda: len(visible_windows()) > len(before))
    subprocess.run(["xdotool", "key", "--delay", "100", "Up", "Return"], check=True)


def item_of(panel):
    return wait_for("an item in the panel's watcher",
                    lambda: next((e.split("/", 1)[0] for e in panel.registered_items()), None))


def program_xfce_panel(run):
    """The item registers with xfce4-panel's own watcher and the panel draws
    it; a real right click opens the panel's menu of it, and its Quit ends
    the program with code 0 and takes the item out of the watcher."""
    run.window_manager()
    panel = run.panel()
    program = run.program()
    service = item_of(panel)
    program.wait_stderr(PREFIX + "tray Unreachable")
    wait_for("the main window", lambda: main_windows())
    box, path = panel_shows_icon(run, panel, "xfce-panel-status-notifier-item")
    # The panel draws the largest pixmap scaled to its icon size: say which
    # drawing, if any, it shows unscaled.
    print("xfce-panel-status-notifier-item: unscaled drawing shown:",
          drawn_design_side(png_pixels(path)[2], box, GREY_RGB))
    expect(box[2] <= panel.geometry()[3], f"an icon of {box[2]} in a panel of {panel.geometry()}")
    quit_from_panel_menu(panel, box)
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")
    wait_for("the item to leave the watcher", lambda: not panel.item_registered(service))
    expect(criticals(program) == [], f"{criticals(program)}")


def program_xfce_panel_sigterm(run):
    """SIGTERM while the program runs in xfce4-panel: code 0, and the item
    leaves the panel's watcher."""
    panel = run.panel()
    program = run.program()
    service = item_of(panel)
    program.wait_stderr(PREFIX + "tray Unreachable")
    program.popen.send_signal(signal.SIGTERM)
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")
    wait_for("the item to leave the watcher", lambda: not panel.item_registered(service))
    expect(panel.registered_items() == [], f"items {panel.registered_items()}")


def program_xfce_panel_xembed(run):
    """Started where no StatusNotifierItem host shows the item (a watcher
    with no host holds the name, so the panel's own cannot), the program
    takes the XEmbed tray; xfce4-panel, started after it, embeds the icon at
    its icon size, drawn for that size, with no GTK critical on the program's
    stderr. Then closing the window keeps the program in that tray; a left
    click opens the window again, the panel's right click the menu."""
    run.window_manager()
    doubles = run.doubles("--no-host")
    program = run.program()
    doubles.wait_item()
    program.wait_stderr(PREFIX + "tray Unreachable")
    panel = run.panel()
    icon = wait_for("the icon to be embedded", lambda: tray_icons())[0]
    close_window(wait_for("the main window", lambda: main_windows())[0])
    wait_for("the window to close", lambda: not main_windows())
    box, path = panel_shows_icon(run, panel, "xfce-panel-xembed")
    # The drawing for the size the panel gave the icon, unscaled, pixel for pixel.
    given = window_geometry(icon)[3]
    want = max(side for side in ICON_SIDES if side <= given)
    shown = drawn_design_side(png_pixels(path)[2], box, GREY_RGB)
    expect(shown == want, f"a {given}-pixel icon shows the design at {shown}, not {want}")
    x, y, width, height = box
    gx, gy = panel.geometry()[0] + x + width // 2, panel.geometry()[1] + y + height // 2
    subprocess.run(["xdotool", "mousemove", str(gx), str(gy), "click", "1"], check=True)
    wait_for("a new window", lambda: creations(program) == 2)
    close_window(wait_for("the new window", lambda: main_windows())[0])
    wait_for("it to close", lambda: not main_windows())
    quit_from_panel_menu(panel, box)
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")
    expect(criticals(program) == [], f"{criticals(program)}")



def program_xfce_panel_later(run):
    """Started with no tray at all, the program moves to xfce4-panel's
    StatusNotifierItem host when the panel starts, and takes its XEmbed icon
    out of the panel's notification area, so the panel shows one icon.
    Closing the window then keeps the program in the panel; a left click on
    the icon opens a new window; Quit in the panel's menu ends it with 0."""
    run.window_manager()
    program = run.program()
    program.wait_stderr(PREFIX + "tray Unreachable")
    wait_for("the main window", lambda: main_windows())
    panel = run.panel()
    service = item_of(panel)
    box, _path = panel_shows_icon(run, panel, "xfce-panel-later")
    wait_for("the XEmbed icon to leave the panel", lambda: not tray_icons())
    close_window(wait_for("the main window", lambda: main_windows())[0])
    wait_for("the window to close", lambda: not main_windows())
    x, y, width, height = box
    gx, gy = panel.geometry()[0] + x + width // 2, panel.geometry()[1] + y + height // 2
    subprocess.run(["xdotool", "mousemove", str(gx), str(gy), "click", "1"], check=True)
    wait_for("a new window", lambda: creations(program) == 2)
    expect(not tray_icons(), "one icon in the panel: the item's")
    quit_from_panel_menu(panel, box)
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")
    wait_for("the item to leave the watcher", lambda: not panel.item_registered(service))
    expect(count(program, NO_TRAY_QUITS) == 0, "closing was said to quit")
    expect(criticals(program) == [], f"{criticals(program)}")


# ---- where no tray is shown --------------------------------------------------

NO_TRAY_QUITS = "no tray is shown, so closing the window quits"


def closing_quits(program):
    """Closing the window (WM_DELETE_WINDOW) ends the program with 0, saying why."""
    close_window(wait_for("the main window", lambda: main_windows())[0])
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")
    expect(count(program, NO_TRAY_QUITS) == 1, "the reason, once")


def closing_keeps_it_in_the_tray(program, service):
    """Closing the window leaves the program in the tray: its menu opens a
    new window, and its Quit ends it with 0."""
    bus = Bus()
    close_window(wait_for("the main window", lambda: main_windows())[0])
    wait_for("the window to close", lambda: not main_windows())
    bus.click(service, "Open Larkspire")
    wait_for("a new window", lambda: creations(program) == 2)
    try:
        bus.click(service, "Quit")
    except Exception:
        pass  # the process may end before it answers
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")
    expect(count(program, NO_TRAY_QUITS) == 0, "closing was said to quit")


def program_no_tray(run):
    """No StatusNotifierWatcher and no XEmbed tray (a desktop that shows no
    tray): closing the window ends the program."""
    run.doubles("--no-watcher")
    program = run.program()
    program.wait_stderr(PREFIX + "tray Unreachable")
    closing_quits(program)


def program_watcher_without_host(run):
    """A watcher that takes the item but has no host to show it is no tray;
    once a host registers with it, closing the window keeps the program."""
    doubles = run.doubles("--no-host")
    program = run.program()
    doubles.wait_item()
    doubles.wait_host_read(False)
    closing_quits(program)

    program = run.program()
    reads = len(doubles.events("host-read"))
    service = wait_for("the new item", lambda: doubles.events("item")[1:])[0]["service"]
    doubles.wait_host_read(False, after=reads)
    doubles.host_registers()
    doubles.wait_host_read(True)
    time.sleep(0.5)  # the answer on its way to the program
    closing_keeps_it_in_the_tray(program, service)


def program_watcher_later(run):
    """A watcher that starts after the program: the item registers with it,
    and closing the window keeps the program in the tray from then on."""
    run.doubles("--no-watcher")
    program = run.program()
    program.wait_stderr(PREFIX + "tray Unreachable")
    doubles = run.doubles("--no-notifications")
    service = doubles.wait_item()
    doubles.wait_host_read(True)
    time.sleep(0.5)  # the answer on its way to the program
    closing_keeps_it_in_the_tray(program, service)


def wayland_run(run, *doubles_flags, display=None):
    """The program on a Wayland display (weston, headless, unless display
    gives another), against a healthy stand-in: it reads the endpoint,
    prints no GTK critical but the seat's, and ends with 0 on SIGTERM."""
    standin = run.args.standin
    run.endpoint([serve(snapshot(standin))])
    doubles = run.doubles(*doubles_flags)
    weston = display or run.weston()
    program = run.program(env=weston.client_env())
    program.wait_stderr(PREFIX + "get_status_snapshot -> ok")
    program.wait_stderr(PREFIX + "tray Observing")
    return doubles, program, weston


def wayland_end(program):
    program.popen.send_signal(signal.SIGTERM)
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")
    others = [line for line in program.stderr_lines()
              if "-CRITICAL" in line and Weston.SEAT_CRITICAL not in line]
    expect(others == [], f"{others}")


def program_wayland(run):
    """Wayland with no watcher: no XEmbed fallback (it cannot show there),
    so no tray and no GtkStatusIcon critical."""
    _doubles, program, _weston = wayland_run(run, "--no-watcher")
    wayland_end(program)


def program_wayland_watcher(run):
    """Wayland with a watcher: the item registers and is the tray."""
    doubles, program, _weston = wayland_run(run)
    service = doubles.wait_item()
    wait_for("the item's tooltip to follow the endpoint",
             lambda: Bus().tooltip(service).startswith("Larkspire — observing"))
    wayland_end(program)


def program_wayland_frames(run):
    """On weston, the page's updates (its marks breathe while the window is
    in view) go out as frames of the web view's own surface: none brings a
    new shared-memory buffer or a geometry request of the window."""
    standin = run.args.standin
    run.endpoint([serve(snapshot(standin))])
    run.doubles()
    weston = run.weston()
    program = run.program(env=dict(weston.client_env(), WAYLAND_DEBUG="client"))
    program.wait_stderr(PREFIX + "get_status_snapshot -> ok")
    e2e_support.expect_frames_apart_from_window(program, 20)
    wayland_end(program)


def program_sway_watcher(run):
    """sway (wlroots) with a watcher: the item registers, and the window,
    clicked through the virtual seat, has the focus."""
    sway = run.sway()
    doubles, program, _sway = wayland_run(run, display=sway)
    doubles.wait_item()
    window = wait_for("the window in sway's tree", lambda: sway.window_of(APP_ID))
    rect = window["rect"]
    sway.seat().click(rect["x"] + rect["width"] // 2, rect["y"] + rect["height"] // 2)
    wait_for("the window to have the focus", lambda: (sway.window_of(APP_ID) or {}).get("focused"))
    wayland_end(program)


# ---- the focus passed on by a tray host on Wayland ---------------------------
# sway acts on a valid activation as its configuration says: the test's sway
# gives the window the focus (by default, "urgent", it only marks it urgent).
# Tabbed, the window with the focus covers the others.

HOST_APP_ID = "larkspire-test-host"
ACTIVATION_SWAY = "focus_on_window_activation focus\nworkspace_layout tabbed"


def focused(sway, app_id):
    return bool((sway.window_of(app_id) or {}).get("focused"))


def host_does(sway, host, command):
    """The test host does `command` at a click of the virtual pointer in its
    window (which has the focus, so that the compositor's token is valid)."""
    armed = host.stdout_lines().count("armed")
    answered = len(host_answers(host))
    host.send(command)
    wait_for("the host to take the command", lambda: host.stdout_lines().count("armed") > armed)
    rect = wait_for("the host's window", lambda: sway.window_of(HOST_APP_ID))["rect"]
    sway.seat().click(rect["x"] + rect["width"] // 2, rect["y"] + rect["height"] // 2)
    answer = wait_for("the host's answer", lambda: host_answers(host)[answered:])[0]
    expect(answer == "done", f"the host: {answer}")


def host_answers(host):
    return [line for line in host.stdout_lines() if line == "done" or line.startswith("error: ")]


def give_host_focus(sway):
    sway.msg(f'[app_id="{HOST_APP_ID}"] focus')
    wait_for("the host's window to have the focus", lambda: focused(sway, HOST_APP_ID))


def stays_behind(sway, service):
    """The program's window does not take the focus: once the program has
    handled the calls before (an answer from its main thread comes after
    them) and a moment more for the compositor."""
    Bus().item(service)
    end = time.monotonic() + 1.5
    while time.monotonic() < end:
        expect(focused(sway, HOST_APP_ID) and not focused(sway, APP_ID),
               "the program's window took the focus")
        time.sleep(0.1)


def open_item(service):
    return next(number for number, text, _enabled, _sep in Bus().menu(service)[1]
                if text == "Open Larkspire")


def program_sway_activation(run):
    """On sway, the tray host's click brings the program's window to the
    front: the host hands the token of its click to the item
    (ProvideXdgActivationToken) and then calls Activate, or the menu's
    "Open Larkspire"; the window covered by the host's, and then on another
    workspace, gets the focus. A token goes with the one call after it: a
    middle click (SecondaryActivate) uses it up, and an Activate without a
    token asks as before, which sway refuses (GTK's own request carries the
    serial of the window's last click, 0 for a window never clicked), so the
    window stays behind. Closed, the window comes back new with the focus."""
    sway = run.sway(ACTIVATION_SWAY)
    sway.seat()
    doubles, program, _sway = wayland_run(run, display=sway)
    service = doubles.wait_item()
    wait_for("the program's window in sway's tree", lambda: sway.window_of(APP_ID))
    host = run.activation_host(sway)
    wait_for("the host's window to have the focus", lambda: focused(sway, HOST_APP_ID))
    expect(not focused(sway, APP_ID), "both windows have the focus")

    host_does(sway, host, f"activate {service}")
    wait_for("the program's window to have the focus", lambda: focused(sway, APP_ID))

    give_host_focus(sway)
    host_does(sway, host, f"menu {service} {open_item(service)}")
    wait_for("the window to have the focus from the menu", lambda: focused(sway, APP_ID))

    give_host_focus(sway)
    host_does(sway, host, f"secondary {service}")
    stays_behind(sway, service)
    host_does(sway, host, f"plain {service}")
    stays_behind(sway, service)

    sway.msg(f'[app_id="{APP_ID}"] move container to workspace 2')
    wait_for("the host alone on the first workspace", lambda: focused(sway, HOST_APP_ID))
    host_does(sway, host, f"activate {service}")
    wait_for("the window on the other workspace to have the focus",
             lambda: focused(sway, APP_ID))
    shown = [w["name"] for w in sway.msg("-t", "get_workspaces") if w["focused"]]
    expect(shown == ["2"], f"focused workspaces {shown}")

    sway.msg(f'[app_id="{APP_ID}"] kill')
    wait_for("the window to close", lambda: sway.window_of(APP_ID) is None)
    expect(program.popen.poll() is None, "the program ended with its window")
    give_host_focus(sway)
    host_does(sway, host, f"activate {service}")
    wait_for("a new window", lambda: creations(program) == 2)
    wait_for("the new window to have the focus", lambda: focused(sway, APP_ID))
    expect(creations(program) == 2, "one new window")
    wayland_end(program)


def descendants(pid):
    """The processes below pid, from /proc."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as f:
                    # The name, in parentheses, may hold spaces: ppid follows it.
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                pass
    found, frontier = [], [pid]
    while frontier:
        below = [child for child, parent in parents.items() if parent in frontier]
        found += below
        frontier = below
    return found


def environment_of(pid):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            entries = f.read().split(b"\0")
    except OSError:
        return None
    return dict(e.decode(errors="replace").split("=", 1) for e in entries if b"=" in e)


def command_of(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().split(b"\0")[0].decode(errors="replace")
    except OSError:
        return ""


def program_sway_start_token(run):
    """Started by a launcher with a token (XDG_ACTIVATION_TOKEN), the program
    shows its first window with it, and passes it to nothing it starts: sway
    has the token used up once the window is shown (the test host, presenting
    itself with it, stays behind, while with another token of the same click
    it comes to the front), and none of the program's processes (WebKit's)
    inherits the token or DESKTOP_STARTUP_ID."""
    sway = run.sway(ACTIVATION_SWAY)
    sway.seat()
    host = run.activation_host(sway)
    wait_for("the host's window to have the focus", lambda: focused(sway, HOST_APP_ID))
    tokens = []
    for _ in range(2):
        host_does(sway, host, "token")
        tokens.append(next(l for l in reversed(host.stdout_lines()) if l.startswith("token "))[6:])
    given = time.monotonic()

    run.endpoint([serve(snapshot(run.args.standin))])
    run.doubles()
    env = sway.client_env()
    env.update(XDG_ACTIVATION_TOKEN=tokens[0], DESKTOP_STARTUP_ID="larkspire-test-startup-id")
    program = run.program(env=env)
    wait_for("the program's window to have the focus", lambda: focused(sway, APP_ID))

    def present(token):
        answered = len(host_answers(host))
        host.send("present " + token)
        wait_for("the host's answer", lambda: host_answers(host)[answered:])
    present(tokens[0])
    # sway keeps a token 30 s: past that, a token left unused would be refused too.
    waited = time.monotonic() - given
    print(f"program_sway_start_token: the program's token tried again after {waited:.1f} s")
    expect(waited < 25, "too slow to tell a used token from an expired one")
    end = time.monotonic() + 1.5
    while time.monotonic() < end:
        expect(focused(sway, APP_ID), "the host came to the front with the program's token")
        time.sleep(0.1)
    present(tokens[1])
    wait_for("the host to come to the front with a token no one used",
             lambda: focused(sway, HOST_APP_ID))

    program.wait_stderr(PREFIX + "get_status_snapshot -> ok")
    children = descendants(program.popen.pid)
    names = {pid: command_of(pid) for pid in children}
    expect(any("WebKitWebProcess" in n for n in names.values()), f"no web process in {names}")
    for pid in children:
        env = environment_of(pid) or {}
        for name in ("XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"):
            expect(name not in env, f"{names[pid]} ({pid}) has {name}")
    wayland_end(program)


def tray_icons():
    """The program's XEmbed icon windows (its main window is far wider)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", APP_ID],
                           capture_output=True, text=True).stdout.split()
    return [w for w in found if window_geometry(w)[2] < 100]


def dunst_shows_icon(run, dunst, name):
    """Saves dunst's notification window; gives whether the application's
    icon (the blue of its square, at least a 20-pixel run of it) is drawn."""
    window = wait_for("dunst's window", dunst.window)
    path = run.artifact(name + ".png")

    def shown():
        screenshot(path, window_geometry(window))
        _w, _h, rows = png_pixels(path)
        blue = (0x11, 0x73, 0xD4)
        return any(sum(1 for p in row if p == blue) >= 20 for row in rows)
    return wait_for(f"the icon in dunst's {name}", shown)


def program_dunst_alerts(run):
    """dunst receives the lost and restored alerts with their texts, from
    Larkspire, with the application's icon (the program runs from its build
    tree: the drawing goes along, and dunst shows it)."""
    standin = run.args.standin
    healthy = serve(snapshot(standin))
    endpoint = run.endpoint([healthy, {"mode": "absent"}, healthy])
    dunst = run.dunst()
    program = run.program()
    program.wait_stderr(PREFIX + "tray Observing")
    endpoint.next()
    program.wait_stderr(PREFIX + "alert ContactLost")
    wait_for("dunst to show it", lambda: dunst.displayed() == 1)
    dunst_shows_icon(run, dunst, "dunst-contact-lost")
    dunst.close_all()
    endpoint.next()
    program.wait_stderr(PREFIX + "alert ContactRestored")
    wait_for("dunst to show it", lambda: dunst.displayed() == 1)
    dunst_shows_icon(run, dunst, "dunst-contact-restored")
    dunst.close_all()
    history = wait_for("both in dunst's history", lambda: len(dunst.history()) == 2 and
                       dunst.history())
    got = [(n["appname"], n["summary"], n["body"]) for n in reversed(history)]
    expect(got == [("Larkspire", "Larkspire is not answering", "No local endpoint is listening."),
                   ("Larkspire", "Larkspire is answering again",
                    "The interface is reading the local endpoint again.")], f"history {got}")


def harness_dunst_theme_icon(run):
    """Where the application's icon is in the theme, as installed, dunst finds
    it by the name the notification gives."""
    install_theme_icon()
    dunst = run.dunst()
    harness = run.harness()
    harness.send("notify Larkspire is not answering\tNo local endpoint is listening.")
    harness.wait_stdout("shown")
    wait_for("dunst to show it", lambda: dunst.displayed() == 1)
    dunst.close_all()
    history = wait_for("dunst's history", dunst.history)
    expect(history[0]["appname"] == "Larkspire", str(history[0]))
    expect(history[0]["icon_path"] in theme_icon_files(APP_ID),
           f"icon {history[0]['icon_path']!r}, theme {theme_icon_files(APP_ID)}")


# ---- GNOME Shell ---------------------------------------------------------------
# Debian's default desktop, headless on Wayland (Run.gnome_shell()), with the
# program installed as a user's data folder holds it: its desktop entry and
# icons, and its folder on the shell's PATH, where the entry's Exec is found.

def install_application(run):
    """Copies the build's desktop entry and hicolor icons (--packaging) into
    the run's data folder, as the install puts them in /usr/share."""
    import shutil
    packaging = run.args.packaging
    expect(packaging, "the GNOME scenarios need --packaging (the build's packaging folder)")
    data = os.environ["XDG_DATA_HOME"]
    os.makedirs(os.path.join(data, "applications"), exist_ok=True)
    shutil.copy(os.path.join(packaging, APP_ID + ".desktop"), os.path.join(data, "applications"))
    theme = os.path.join(data, "icons", "hicolor")
    shutil.copytree(os.path.join(packaging, "hicolor"), theme, dirs_exist_ok=True)
    shutil.copy("/usr/share/icons/hicolor/index.theme", theme)


def gnome_run(run, phases):
    """The installed program on GNOME Shell against the stand-in playing
    `phases`: it reads the endpoint, and its window, which the shell ties to
    the installed entry, has the focus."""
    install_application(run)
    endpoint = run.endpoint(phases)
    gnome = run.gnome_shell(path=[os.path.dirname(os.path.abspath(run.args.program))])
    program = run.program(env=gnome.client_env())
    # The page asks again a second after it has taken an answer: by its
    # second read it has drawn the first, and a screenshot shows it.
    wait_for("the page's second read", lambda: count(program, "get_status_snapshot -> ok") >= 2)
    program.wait_stderr(PREFIX + "tray Observing")
    def focused():
        window = gnome.window_of(APP_ID)
        return window if window and window["has-focus"] else None
    window = wait_for("the window to have the focus", focused)
    expect(window["app-id"] == APP_ID + ".desktop" and window["title"] == "Larkspire",
           f"the shell's window {window}")
    return endpoint, gnome, program


def no_criticals(program):
    found = [line for line in program.stderr_lines() if "-CRITICAL" in line]
    expect(found == [], f"{found}")


def nothing_outlives(gnome):
    left = gnome.stop()
    expect(left == [], f"still running once the shell had ended: {left}")


def program_gnome_shell(run):
    """On GNOME Shell's Wayland session the installed program reads the
    endpoint with no GTK critical; GNOME 43 shows no tray (nothing on its bus
    hosts StatusNotifierItems), so Alt+F4, the shell's own close request,
    ends it with 0, saying why. The shell owns no settings portal of its own."""
    _endpoint, gnome, program = gnome_run(run, [serve(snapshot(run.args.standin))])
    gnome.screenshot(run.artifact("gnome-shell.png"))
    gnome.screenshot(run.artifact("gnome-shell-window.png"), window=True)
    for name in ("org.kde.StatusNotifierWatcher", "org.freedesktop.portal.Desktop"):
        expect(not e2e_support.bus_name_owned(name), f"{name} is owned on GNOME's bus")
    gnome.close_focused_window()
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")
    expect(count(program, NO_TRAY_QUITS) == 1, "the reason, once")
    no_criticals(program)
    nothing_outlives(gnome)


def answered_notifications(gnome, number, to_shell=True):
    """The Notify calls the shell itself received (to_shell) or the program
    sent to the notification service, once there are `number` and each is
    answered. The service answers the program only after the shell has
    answered it, so each side is waited for on its own."""
    def arrived():
        got = gnome.notifications(to_shell)
        if len(got) < number or any(n["answer"] is None for n in got):
            return None
        return got
    where = "at the shell" if to_shell else "from the program"
    return wait_for(f"{number} answered notifications {where}", arrived)


def shell_notifications(gnome, number):
    """The shell's answered Notify calls, as (summary, body, desktop-entry, answer)."""
    return [(n["summary"], n["body"], n["hints"].get("desktop-entry"), n["answer"])
            for n in answered_notifications(gnome, number)]


def program_gnome_shell_alerts(run):
    """The lost and restored alerts reach GNOME Shell's notification server
    with their texts and the desktop entry com.larkspire.desktop; the shell
    answers each with an id, and keeps their source as the installed
    application's (its notification settings name the entry)."""
    healthy = serve(snapshot(run.args.standin))
    endpoint, gnome, program = gnome_run(run, [healthy, {"mode": "absent"}, healthy])
    endpoint.next()
    program.wait_stderr(PREFIX + "alert ContactLost")
    shell_notifications(gnome, 1)
    lost = gnome.screenshot_banner(run.artifact("gnome-shell-contact-lost.png"))
    endpoint.next()
    program.wait_stderr(PREFIX + "alert ContactRestored")
    got = shell_notifications(gnome, 2)
    texts = [(summary, body, entry) for summary, body, entry, _answer in got]
    expect(texts == [
        ("Larkspire is not answering", "No local endpoint is listening.", APP_ID),
        ("Larkspire is answering again", "The interface is reading the local endpoint again.",
         APP_ID)], f"at the shell: {texts}")
    ids = [answer for *_texts, answer in got]
    expect(all(kind == "id" and number > 0 for kind, number in ids), f"answers {ids}")
    sent = answered_notifications(gnome, 2, to_shell=False)
    expect([n["answer"] for n in sent] == ids, f"the program's calls {sent}, the shell's {ids}")
    gnome.press_shift()  # the first banner goes once someone is at the keyboard
    gnome.screenshot_banner(run.artifact("gnome-shell-contact-restored.png"), unlike=lost)
    # The shell's settings of each application's notifications, which it
    # keeps for a source it ties to an installed application.
    canonical = APP_ID.lower().replace(".", "-")
    children = gsettings("org.gnome.desktop.notifications", "application-children")
    expect(children == f"['{canonical}']", f"the shell's notification sources {children}")
    source = gsettings(f"org.gnome.desktop.notifications.application:/org/gnome/desktop/"
                       f"notifications/application/{canonical}/", "application-id")
    expect(source == f"'{APP_ID}.desktop'", f"the source's application {source}")
    program.popen.send_signal(signal.SIGTERM)
    expect(program.wait_exit() == 0, "exit code")
    no_criticals(program)
    nothing_outlives(gnome)


def gsettings(schema, key):
    return subprocess.run(["gsettings", "get", schema, key], capture_output=True, text=True,
                          timeout=30).stdout.strip()


def program_tray_not_made(run):
    """On weston, where there is no XEmbed fallback, a StatusNotifierItem
    that cannot be made leaves the program with no tray: one line says why,
    and the endpoint is still read. Two causes: a session-bus address where
    nobody listens (a socket file left behind), and a bus that grants no
    item its name."""
    standin = run.args.standin
    run.endpoint([serve(snapshot(standin))])
    stale = os.path.join(RUN_DIR, "stale-bus")
    left_behind = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    left_behind.bind(stale)  # bound, never listening: connect is refused
    # No name under org.kde on this bus, the item's among them.
    config = os.path.join(RUN_DIR, "no-item-names.conf")
    with open(os.path.join(e2e_support.HERE, "session-bus.conf"), encoding="utf-8") as f:
        allowed = f.read()
    with open(config, "w", encoding="utf-8") as f:
        f.write(allowed.replace('<allow own="*"/>', '<allow own="*"/>\n    <deny own_prefix='
                                '"org.kde"/>'))
    refusing = run.keep(Process("refusing bus", ["dbus-daemon", "--config-file", config,
                                                 "--nofork", "--print-address"]))
    refusing_address = wait_for("the refusing bus", lambda: refusing.stdout_lines())[0]
    weston = run.weston()
    cases = [("no session bus", "unix:path=" + stale,
              "could not reach the session bus for the tray: "),
             ("the item's name refused", refusing_address, "could not make the tray item: ")]
    for name, address, line in cases:
        program = run.program(env=dict(weston.client_env(), DBUS_SESSION_BUS_ADDRESS=address))
        program.wait_stderr(PREFIX + "get_status_snapshot -> ok")
        program.wait_stderr(PREFIX + "tray Observing")
        said = [l for l in program.stderr_lines() if l.startswith(PREFIX + line)]
        expect(len(said) == 1, f"{name}: {len(said)} lines {line!r}")
        expect(len(said[0]) > len(PREFIX + line), f"{name}: no cause in {said[0]!r}")
        program.popen.send_signal(signal.SIGTERM)
        code = program.wait_exit()
        expect(code == 0, f"{name}: exit code {code}")
    left_behind.close()


class UntrustedListener:
    """A listener at the status pipe's socket that is not the endpoint: its
    process binds the socket, then becomes the account `uid` before it
    listens, so the peer's credentials are of that account. It accepts every
    connection and closes it at once."""

    SERVE = ("import os, socket, sys\n"
             "path, uid = sys.argv[1], int(sys.argv[2])\n"
             "s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)\n"
             "s.bind(path)\n"
             "os.setgroups([])\n"
             "os.setresgid(uid, uid, uid)\n"
             "os.setresuid(uid, uid, uid)\n"
             "s.listen(16)\n"
             "print('ready', flush=True)\n"
             "while True:\n"
             "    s.accept()[0].close()\n"
             "    print('accepted', flush=True)\n")

    def __init__(self, uid):
        self.path = os.path.join(os.environ["LARKSPIRE_PIPE_DIR"], "larkspire-ui")
        self.process = Process(f"listener of uid {uid}", [
            "/usr/bin/python3", "-c", self.SERVE, self.path, str(uid)])
        self.process.wait_stdout("ready")

    def accepted(self):
        return self.process.stdout_lines().count("accepted")

    def stop(self):
        self.process.stop()
        if os.path.exists(self.path):
            os.unlink(self.path)


def program_untrusted_listener(run):
    """A listener of another account at the status pipe: 10 s of the
    program's reads give one line about it, every read still refused; one
    of yet another account in its place gives a second line."""
    run.doubles()
    first = run.keep(UntrustedListener(65534))
    program = run.program()
    line = PREFIX + "untrusted endpoint at " + first.path + " (uid {}); not reading it"
    program.wait_stderr(line.format(65534))
    opened = first.accepted()
    time.sleep(10)
    opens = first.accepted() - opened
    expect(opens >= 2, f"{opens} opens in 10 s")
    said = [l for l in program.stderr_lines() if "untrusted endpoint" in l]
    expect(said == [line.format(65534)], f"{len(said)} lines over {opens + opened} opens: {said}")
    expect(count(program, "get_status_snapshot -> ok") == 0, "an untrusted listener was read")

    first.stop()
    second = run.keep(UntrustedListener(65533))
    program.wait_stderr(line.format(65533))
    wait_for("another open", lambda: second.accepted() >= 2)
    said = [l for l in program.stderr_lines() if "untrusted endpoint" in l]
    expect(said == [line.format(65534), line.format(65533)], f"{said}")


SCENARIOS = {name: fn for name, fn in globals().items() if callable(fn) and
             name.startswith(("harness_", "program_"))}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--harness")
    parser.add_argument("--program")
    parser.add_argument("--standin")
    parser.add_argument("--artifacts", help="where screenshots go (kept after the run)")
    parser.add_argument("--packaging", help="the build's packaging folder (desktop entry, icons)")
    return e2e_support.run_scenario(SCENARIOS, Run(parser.parse_args()))


if __name__ == "__main__":
    sys.exit(main())
