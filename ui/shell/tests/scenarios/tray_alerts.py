"""The tray item and the alerts: notifications sent, refused and unanswered,
the stall alert, the XEmbed icon, xfce4-panel and dunst, and where no tray is
shown.
"""
import os
import signal
import socket
import subprocess
import time

from harness.e2e_support import (APP_ID, Bus, HERE, ICON_SIDES, Process, RUN_DIR, close_window, drawn_design_side,
                                 expect, expect_application_icon, pixel_argb, png_pixels,
                                 screenshot, wait_for, window_geometry, x_windows)
from harness.private_session import uncomposited
from harness.program import (GREY, NO_TRAY_QUITS, PREFIX, STALL, UNANSWERED, count, creations,
                             main_windows, serve, shown_windows, snapshot, tray_tree)


@uncomposited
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


@uncomposited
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


@uncomposited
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


@uncomposited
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


@uncomposited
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

    before = shown_windows()
    subprocess.run(["xdotool", "mousemove", "16", "16", "click", "3"], check=True)
    wait_for("the menu to open", lambda: len(shown_windows()) > len(before))
    expect(creations(program) == 2, "a right click opens the menu, not the window")
    # The last item is "Quit".
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "--delay", "100", "Up", "Return"], check=True)
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")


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
    before = shown_windows()
    subprocess.run(["xdotool", "mousemove", str(gx), str(gy), "click", "3"], check=True)
    wait_for("the panel's menu to open", lambda: len(shown_windows()) > len(before))
    subprocess.run(["xdotool", "key", "--delay", "100", "Up", "Return"], check=True)


def item_of(panel):
    return wait_for("an item in the panel's watcher",
                    lambda: next((e.split("/", 1)[0] for e in panel.registered_items()), None))


@uncomposited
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


@uncomposited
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


@uncomposited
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


@uncomposited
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


@uncomposited
def program_no_tray(run):
    """No StatusNotifierWatcher and no XEmbed tray (a desktop that shows no
    tray): closing the window ends the program."""
    run.doubles("--no-watcher")
    program = run.program()
    program.wait_stderr(PREFIX + "tray Unreachable")
    closing_quits(program)


@uncomposited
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
    closing_keeps_it_in_the_tray(program, service)


@uncomposited
def program_watcher_later(run):
    """A watcher that starts after the program: the item registers with it,
    and closing the window keeps the program in the tray from then on."""
    run.doubles("--no-watcher")
    program = run.program()
    program.wait_stderr(PREFIX + "tray Unreachable")
    doubles = run.doubles("--no-notifications")
    service = doubles.wait_item()
    doubles.wait_host_read(True)
    closing_keeps_it_in_the_tray(program, service)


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


@uncomposited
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


@uncomposited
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
    with open(os.path.join(HERE, "session-bus.conf"), encoding="utf-8") as f:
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


SCENARIOS = (program_alerts, program_notifications_refused, program_unanswered_notifications,
             program_stall, program_xembed, program_xfce_panel, program_xfce_panel_sigterm,
             program_xfce_panel_xembed, program_xfce_panel_later, program_no_tray,
             program_watcher_without_host, program_watcher_later, program_dunst_alerts,
             program_tray_not_made)
