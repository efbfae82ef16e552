"""The endpoint's states as the program shows them: none, healthy, findings,
capabilities degrading, contact flapping, a stalled read and a silent endpoint.
"""
import os
import time

from harness.e2e_support import Process, expect, wait_for
from harness.private_session import uncomposited
from harness.program import (Desktop, Endpoint, HEALTHY_TOOLTIP, NOT_ANSWERING, PASS_DEADLINE,
                             PREFIX, Page, QUIET_PASS, STALL, TAIL, WINDOW_DEADLINE, geometry,
                             count, healthy_lines, page_screenshot, serve, silent, snapshot)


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
    page_screenshot(run, window, "no-endpoint")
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
    page_screenshot(run, desktop.window(), "healthy")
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
    page_screenshot(run, window, "contact-refused")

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


@uncomposited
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


SCENARIOS = (no_endpoint, healthy_then_findings, capability_degrading, contact_flapping,
             stalled_endpoint, silent_endpoint, silent_then_answering,
             program_untrusted_listener)
