#!/usr/bin/env python3
"""The real window's picker, over and over: 50 picks cancelled, by Escape and
by the Cancel button in turn (folder and file pickers alternating), then 10
with a file chosen. The program must live through all of them, with no GTK
critical on its output. A few of the first picks stay open for longer than
WebKit keeps the context of its last page message, the case in which a late
answer once brought the program down a few seconds later.

usage: picker_loop_e2e.py PROGRAM STANDIN PAGE_SCRIPT [--limit SECONDS]
Exit 77 (skipped) when the stand-in endpoint is not built. --limit is the
test's time limit: the run ends itself before it.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

from main_window_e2e import (SESSION_BUS, Failure, Output, PickerEntry, accessibility_bus,
                             become_subreaper, check, choose_path, failed, find_window,
                             give_up_before, is_modal, keyboard_for, on_accessibility_bus,
                             private_env, standin_built, start_display, tear_down, transient_for,
                             wait_until, xdotool)

PICKS = 60
CHOSEN_FROM = 50
# Longer than WebKit keeps an idle message context (10 s), with room: the
# page's own reads wait behind the pick meanwhile.
LONG_PICKS = {0: 15.0, 1: 15.0, 2: 15.0}
FOLDER = "Choose a folder for Larkspire to examine"
FILE = "Choose a file for Larkspire to examine"
# The Cancel button, from the dialog's bottom right corner (GTK's default
# theme, no header bar: Cancel sits left of Open).
CANCEL_FROM_RIGHT, CANCEL_FROM_BOTTOM = 140, 24


def new_picker(env, title, earlier):
    """A visible picker window that none of the earlier picks had: the last
    one may still be on the display for a moment after it answered."""
    ids = xdotool(env, "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$").split()
    fresh = [i for i in ids if i not in earlier]
    return fresh[0] if fresh else ""


def pick_line(output, n):
    match = output.wait_for(r'lk-e2e pick \{"n":%d,(.*)\}$' % n, f"pick {n}'s answer")
    return match.group(1)


def cancel_by_button(env, dialog):
    geometry = xdotool(env, "getwindowgeometry", dialog)
    size = re.search(r"Geometry: (\d+)x(\d+)", geometry)
    check(size is not None, f"the picker's geometry: {geometry}")
    x = int(size.group(1)) - CANCEL_FROM_RIGHT
    y = int(size.group(2)) - CANCEL_FROM_BOTTOM
    xdotool(env, "mousemove", "--window", dialog, str(x), str(y), "click", "1")


def press(env, key):
    """One key to the focused picker, as the keyboard gives it. Addressed to
    the picker's window, xdotool looks the window up again between press and
    release; once the press has closed it, xdotool dies there and leaves the
    key down, and the server's key repeat then closes the next picker too."""
    xdotool(env, "key", key)


def run(program, standin, page_script):
    root = tempfile.mkdtemp(prefix="larkspire-picks-")
    env = private_env(root, page_script)
    pipes = env["LARKSPIRE_PIPE_DIR"]
    chosen = os.path.join(root, "picked é.txt")
    with open(chosen, "w") as f:
        f.write("x")
    xvfb = endpoint = app = launcher = entry = None
    output = None
    try:
        xvfb, display = start_display()
        env["DISPLAY"] = display
        launcher, address = accessibility_bus(env, [])
        on_accessibility_bus(env, address)
        entry = PickerEntry([], env)
        endpoint = subprocess.Popen([standin, "--demo", "--dir", pipes], env=env,
                                    start_new_session=True, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(os.path.join(pipes, "larkspire-ui")),
                   "the stand-in endpoint's status socket")
        keyboard_for(display, chosen)
        app = subprocess.Popen(SESSION_BUS + [program], env=env,
                               start_new_session=True, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
        output = Output(app.stdout)
        window = wait_until(lambda: find_window(env, "Larkspire"), "the main window")
        earlier = set()
        for n in range(PICKS):
            directory = n < CHOSEN_FROM and n % 4 < 2
            output.wait_for(r'lk-e2e pick-open \{"n":%d,"directory":%s\}$'
                            % (n, "true" if directory else "false"), f"pick {n} to open")
            title = FOLDER if directory else FILE
            dialog = wait_until(lambda: new_picker(env, title, earlier), f"picker {n}")
            earlier.add(dialog)
            check(transient_for(env, dialog) == int(window), f"picker {n} is not over the window")
            check(is_modal(env, dialog), f"picker {n} is not modal")
            xdotool(env, "windowfocus", "--sync", dialog)
            time.sleep(LONG_PICKS.get(n, 0.0))
            if n >= CHOSEN_FROM:
                choose_path(env, entry, title, chosen)
                want = '"ok":true,"value":"%s"' % chosen
            elif n % 2 == 0:
                press(env, "Escape")
                want = '"ok":true,"value":null'
            else:
                cancel_by_button(env, dialog)
                want = '"ok":true,"value":null'
            got = pick_line(output, n)
            check(got == want, f"pick {n} answered {got}, wanted {want}")
            check(app.poll() is None, f"the program ended after pick {n}")
        output.wait_for(r"lk-e2e picks-done %d$" % PICKS, "the end of the picks")
        # The crash this guards against came a few seconds after an answer.
        time.sleep(5.0)  # nothing to observe: the program must simply still be there
        check(app.poll() is None, "the program ended after the last pick")
        check(output.count("larkspire-desktop: pick_scan_target -> cancelled") == CHOSEN_FROM,
              "cancelled picks logged")
        check(output.count("larkspire-desktop: pick_scan_target -> chosen") == PICKS - CHOSEN_FROM,
              "chosen picks logged")
        for bad in ("-CRITICAL", "pas panic"):
            check(output.count(bad) == 0, f"{bad!r} on the program's output")
        return 0
    except Failure as failure:
        return failed(failure, output)
    finally:
        tear_down(app, endpoint, xvfb, root, launcher, entry)


def main(argv):
    program, standin, page_script = argv[1:4]
    if not standin_built(standin):
        return 77
    become_subreaper()
    give_up_before(argv)
    return run(program, standin, page_script)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
