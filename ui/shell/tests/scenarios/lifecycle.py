"""The program's life: its start, the window closed to the tray and reopened,
Quit, the end signals, two instances side by side and the installed program.
"""
import os
import re
import signal
import subprocess
import time

from harness.e2e_support import Bus, close_window, expect, pixel_argb, wait_for
from harness.private_session import uncomposited
from harness.program import (Desktop, Endpoint, GREY, HEALTHY_TOOLTIP, NOT_ANSWERING_MENU, PREFIX,
                             STARTING_MENU, TAIL, WINDOW_DEADLINE, count, creations, healthy_lines,
                             main_windows, page_screenshot, serve, snapshot, visible_windows)


@uncomposited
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


@uncomposited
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


@uncomposited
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
    page_screenshot(run, window, "reopened")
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
    """A second start runs beside the first, with its own tray icon and window; each quits alone."""
    run.keep(Endpoint(run.args.standin, [serve(snapshot(run.args.standin))]))
    doubles = run.doubles()
    first = Desktop(run, doubles)
    first.wait_log("tray Observing")
    first.window()
    second = Desktop(run, doubles, instance=1)
    expect(second.service != first.service, "both instances share one tray item")
    second.wait_log("tray Observing")
    wait_for("two windows", lambda: len(visible_windows("Larkspire")) == 2, WINDOW_DEADLINE)
    expect([first.windows(), second.windows()] == [1, 1], "each instance made its one window")
    second.wait_tray("Observing", HEALTHY_TOOLTIP, healthy_lines())

    first.quit()
    expect(second.alive(), "the second instance ended with the first")
    wait_for("one window left", lambda: len(visible_windows("Larkspire")) == 1)
    second.wait_tray("Observing", HEALTHY_TOOLTIP, healthy_lines())
    second.quit()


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


SCENARIOS = (program_lifecycle, program_starting, program_end_signals, close_to_tray, two_instances,
             installed)
