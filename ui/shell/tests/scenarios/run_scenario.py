#!/usr/bin/python3
"""Runs one scenario of the real program in a private desktop session.

  run_scenario.py SCENARIO --program PATH --standin PATH --artifacts DIR
                  [--page-script PATH]

Gives the run its own X display, HOME, XDG folders and pipe folder and a
private session bus with no service directories, runs the scenario
(scenarios.py) inside that bus, and ends every process it started, also the
ones that outlived their parents (WebKit's processes, the bus's services).
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
HOST = os.path.normpath(os.path.join(HERE, "..", "..", "host"))
TRAY_E2E = os.path.join(HOST, "tray", "tests", "e2e")
sys.path[:0] = [TRAY_E2E, os.path.join(HOST, "window", "tests", "e2e")]

from run_e2e import private_env, start_xvfb, stop_xvfb  # noqa: E402
from main_window_e2e import become_subreaper, end_every_child  # noqa: E402


def main():
    become_subreaper()
    top = tempfile.mkdtemp(prefix="larkspire-scenario-")
    xvfb = None
    try:
        env = private_env(top, LARKSPIRE_E2E_DIR=top, GTK_A11Y="none")
        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        command = ["dbus-run-session", "--config-file", os.path.join(TRAY_E2E, "session-bus.conf"),
                   "--", "/usr/bin/python3", os.path.join(HERE, "program_scenarios.py")] + sys.argv[1:]
        return subprocess.run(command, env=env, timeout=900).returncode
    finally:
        if xvfb is not None:
            stop_xvfb(xvfb)
        end_every_child()
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
