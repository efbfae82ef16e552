#!/usr/bin/python3
"""The tray scenarios; run_e2e.py runs each inside a private session."""
import argparse
import os
import re
import subprocess
import sys
import time

from e2e_support import (Bus, Doubles, Failure, Process, expect, pixel_argb, wait_for,
                         x_windows)

RUN_DIR = os.environ.get("LARKSPIRE_E2E_DIR", "/tmp")
GREY = (255, 107, 114, 128)
STARTING_MENU = [("Starting — nothing read yet", False), ("---", True),
                 ("Open Larkspire", True), ("Quit", True)]


class Run:
    def __init__(self, args):
        self.args = args
        self.started = []

    def keep(self, thing):
        self.started.append(thing)
        return thing

    def doubles(self, *flags):
        return self.keep(Doubles(os.path.join(RUN_DIR, "doubles.jsonl"), *flags))

    def harness(self):
        h = self.keep(Process("harness", [self.args.harness], stdin=True))
        h.wait_stdout("ready")
        return h

    def finish(self):
        for thing in reversed(self.started):
            thing.stop()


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

    harness.send("update 0\tok\tone\ttwo\tthree")
    wait_for("the new menu", lambda: bus.menu_texts(service)[:3] ==
             [("one", False), ("two", False), ("three", False)])
    expect(len(bus.menu(service)[1]) == 6, "three lines, separator, two commands")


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
    expect(note["icon"] == "" and note["actions"] == [], "no icon or actions of its own")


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


SCENARIOS = {name: fn for name, fn in globals().items() if callable(fn) and
             name.startswith(("harness_", "program_"))}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--harness")
    parser.add_argument("--program")
    parser.add_argument("--standin")
    args = parser.parse_args()
    run = Run(args)
    try:
        SCENARIOS[args.scenario](run)
        print(f"{args.scenario}: passed")
        return 0
    except Failure as failure:
        print(f"{args.scenario}: FAILED: {failure}")
        for thing in run.started:
            process = getattr(thing, "process", thing)
            print(process.dump())
        return 1
    finally:
        run.finish()


if __name__ == "__main__":
    sys.exit(main())
