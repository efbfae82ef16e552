#!/usr/bin/python3
"""Runs one end-to-end tray scenario in a private desktop session.

  run_e2e.py SCENARIO [--harness PATH] [--program PATH] [--standin PATH]

Gives the run its own X display (Xvfb), its own HOME, XDG folders and pipe
folder, and a private session bus with no service directories, then runs the
scenario (scenarios.py) inside that bus. Ends every process it started.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-noreset", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        xvfb.kill()
        sys.exit("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def private_env(top, **extra):
    """The environment of a private session in the folder top: its own HOME,
    XDG folders and pipe folder, and none of the caller's session bus, XDG or
    Wayland settings; extra adds or overrides variables."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("DBUS_", "XDG_", "WAYLAND"))}
    for folder in ("home", "config", "data", "cache", "state", "runtime", "pipes"):
        os.makedirs(os.path.join(top, folder), mode=0o700, exist_ok=True)
    env.update(HOME=os.path.join(top, "home"),
               XDG_CONFIG_HOME=os.path.join(top, "config"),
               XDG_DATA_HOME=os.path.join(top, "data"),
               XDG_CACHE_HOME=os.path.join(top, "cache"),
               XDG_STATE_HOME=os.path.join(top, "state"),
               XDG_RUNTIME_DIR=os.path.join(top, "runtime"),
               LARKSPIRE_PIPE_DIR=os.path.join(top, "pipes"),
               GDK_BACKEND="x11",
               NO_AT_BRIDGE="1")
    env.update(extra)
    return env


def stop_xvfb(xvfb):
    xvfb.send_signal(signal.SIGTERM)
    try:
        xvfb.wait(timeout=10)
    except subprocess.TimeoutExpired:
        xvfb.kill()
        xvfb.wait()


def main():
    top = tempfile.mkdtemp(prefix="larkspire-tray-e2e-")
    xvfb = None
    try:
        env = private_env(top, LARKSPIRE_E2E_DIR=top, WEBKIT_DISABLE_COMPOSITING_MODE="1")
        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        command = ["dbus-run-session", "--config-file", os.path.join(HERE, "session-bus.conf"),
                   "--", sys.executable, os.path.join(HERE, "scenarios.py")] + sys.argv[1:]
        result = subprocess.run(command, env=env, timeout=600)
        return result.returncode
    finally:
        if xvfb is not None:
            stop_xvfb(xvfb)
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
