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
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
HOST_TESTS = os.path.normpath(os.path.join(HERE, "..", "..", "host", "tests"))
TRAY_E2E = os.path.join(HOST_TESTS, "e2e-tray")
sys.path[:0] = [TRAY_E2E, os.path.join(HOST_TESTS, "e2e")]

from run_e2e import start_xvfb  # noqa: E402
from main_window_e2e import become_subreaper, end_every_child  # noqa: E402


def main():
    become_subreaper()
    top = tempfile.mkdtemp(prefix="larkspire-scenario-")
    xvfb = None
    try:
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "XDG_", "WAYLAND"))}
        for folder in ("home", "config", "data", "cache", "state", "runtime", "pipes"):
            os.makedirs(os.path.join(top, folder), mode=0o700)
        env.update(HOME=os.path.join(top, "home"),
                   XDG_CONFIG_HOME=os.path.join(top, "config"),
                   XDG_DATA_HOME=os.path.join(top, "data"),
                   XDG_CACHE_HOME=os.path.join(top, "cache"),
                   XDG_STATE_HOME=os.path.join(top, "state"),
                   XDG_RUNTIME_DIR=os.path.join(top, "runtime"),
                   LARKSPIRE_PIPE_DIR=os.path.join(top, "pipes"),
                   LARKSPIRE_E2E_DIR=top,
                   GDK_BACKEND="x11",
                   NO_AT_BRIDGE="1",
                   GTK_A11Y="none")
        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        command = ["dbus-run-session", "--config-file", os.path.join(TRAY_E2E, "session-bus.conf"),
                   "--", "/usr/bin/python3", os.path.join(HERE, "program_scenarios.py")] + sys.argv[1:]
        return subprocess.run(command, env=env, timeout=900).returncode
    finally:
        if xvfb is not None:
            xvfb.send_signal(signal.SIGTERM)
            try:
                xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                xvfb.kill()
                xvfb.wait()
        end_every_child()
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
