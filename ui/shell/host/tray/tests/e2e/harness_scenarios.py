"""The tray and notification backends through the tray harness
(tray_harness.cpp); run_e2e.py runs each inside a private session.
"""
import subprocess
import time

from harness import e2e_support
from harness.e2e_support import (APP_ID, Bus, Process, expect, expect_application_icon,
                                 install_theme_icon, pixel_argb, theme_icon_files, wait_for,
                                 x_windows)
from harness.program import GREY, STARTING_MENU, UNANSWERED, shown_windows, tray_tree


class Run(e2e_support.Run):
    """The harness's runs also start the harness."""

    def harness(self):
        h = self.keep(Process("harness", [self.args.harness], stdin=True))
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
    before = shown_windows()
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "3"], check=True)
    wait_for("the menu to open", lambda: len(shown_windows()) > len(before))
    expect(harness.stdout_lines().count("activate") == 1,
           "one left click gave one activation; a right click gives none")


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


SCENARIOS = (harness_status_notifier_item, harness_watcher_restart, harness_notifications,
             harness_notification_icon_in_theme, harness_plain_notifications,
             harness_refused_notifications, harness_no_notification_service,
             harness_unanswered_notifications, harness_capabilities_once, harness_xembed,
             harness_dunst_theme_icon)
