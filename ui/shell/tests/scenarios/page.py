"""The page in the real window: its areas reached by clicks, the rates its
breathing marks run at, and its web process ended under it.
"""
import os
import subprocess
import time

from harness.e2e_support import Process, expect, wait_for
from harness.program import (Desktop, Endpoint, FOCUSED_RATE, HEALTHY_TOOLTIP, PASS_DEADLINE, Page,
                             READING, RELOADED, UNFOCUSED_RATE, WINDOW_DEADLINE, focus_window,
                             geometry, healthy_lines, kill_web_process, page_screenshot, serve,
                             silent, snapshot, visible_window)

PAGE_READ = "get_status_snapshot -> ok"
GIVEN_UP = ("the page's web process crashed; it ended more than 3 times in a minute, "
            "so the window closes")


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
        page_screenshot(run, window, f"area-{number + 1:02d}-{label.lower()}")

    # Somewhere else, then closed and reopened: the new page starts at Overview.
    page.choose(window, "About")
    page.wait_pane("About", times=2)
    desktop.close_window()
    desktop.click("Open Larkspire")
    desktop.window()
    page.wait_pane("Overview", times=3)
    expect(desktop.windows() == 2, "one window made again")
    desktop.quit()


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


def page_web_process_ended(run):
    """The page's web process killed twice: the page is loaded again in the same window.
    Each time the program says why and loads the page again, which starts afresh at Overview
    and reads the endpoint again; the second time with a read of the page waiting on a silent
    endpoint, whose late answer goes nowhere."""
    expect(run.args.page_script, "this scenario needs --page-script (test-hooks build)")
    # The demo, a silent endpoint, then the demo again.
    phases = [{"mode": "serve"}, silent(), {"mode": "serve"}]
    endpoint = run.keep(Endpoint(run.args.standin, phases))
    env = dict(os.environ, LARKSPIRE_TEST_SCRIPT=run.args.page_script)
    desktop = Desktop(run, run.doubles(), env=env)
    window = desktop.window()
    page = Page(desktop)
    page.wait_pane("Overview")
    ended = []
    for ending in (1, 2):
        page.choose(window, "About")
        page.wait_pane("About", times=ending)
        if ending == 2:
            endpoint.next()
            # The page's read and the watcher's.
            wait_for("the reads to wait", lambda: endpoint.held_snapshot_reads() >= 2,
                     PASS_DEADLINE)
        reads = desktop.count(PAGE_READ)
        ended.append(kill_web_process(desktop, ended))
        desktop.wait_log(RELOADED, times=ending)
        if ending == 2:
            endpoint.next()
        page.wait_pane("Overview", times=ending + 1)
        wait_for("the new page's reads", lambda: desktop.count(PAGE_READ) >= reads + 2,
                 PASS_DEADLINE)
        page_screenshot(run, window, f"web-process-ended-{ending}")
    expect(desktop.windows() == 1, "the page came back in the window it had")
    expect(visible_window("Larkspire") == window, "the same window")
    desktop.quit()


def page_web_process_keeps_ending(run):
    """A web process that keeps ending: its fourth end in a minute closes the window.
    The program says so and closes the window to the tray, as closing it does; the tray goes
    on, and "Open Larkspire" makes a new window whose page starts afresh."""
    expect(run.args.page_script, "this scenario needs --page-script (test-hooks build)")
    # The demo (the tray on Attention), then a healthy endpoint.
    endpoint = run.keep(Endpoint(run.args.standin,
                                 [{"mode": "serve"}, serve(snapshot(run.args.standin))]))
    env = dict(os.environ, LARKSPIRE_TEST_SCRIPT=run.args.page_script)
    desktop = Desktop(run, run.doubles(), env=env)
    desktop.window()
    page = Page(desktop)
    page.wait_pane("Overview")
    ended = []
    first = time.monotonic()
    for ending in (1, 2, 3):
        ended.append(kill_web_process(desktop, ended))
        desktop.wait_log(RELOADED, times=ending)
        # Killed again only once the new page is up: WebKit's launcher aborts
        # the whole program when a sandboxed web process ends before it has
        # reported its process id.
        page.wait_pane("Overview", times=ending + 1)
    kill_web_process(desktop, ended)
    took = time.monotonic() - first
    expect(took < 60, f"the four ends took {took:.0f} s, more than the minute they are counted in")
    desktop.wait_log(GIVEN_UP)
    wait_for("the window to close", lambda: not visible_window("Larkspire"), PASS_DEADLINE)
    expect(desktop.alive(), f"the program ended with its window: {desktop.process.popen.poll()}")
    expect(desktop.count(RELOADED) == 3, f"{desktop.count(RELOADED)} reloads")
    endpoint.next()  # the tray still follows the endpoint
    desktop.wait_tray("Observing", HEALTHY_TOOLTIP, healthy_lines())

    desktop.click("Open Larkspire")
    desktop.window()
    page.wait_pane("Overview", times=2)
    expect(desktop.windows() == 2, "one window made again")
    desktop.quit()


SCENARIOS = (page_areas, breathing_rate, page_web_process_ended, page_web_process_keeps_ending)
