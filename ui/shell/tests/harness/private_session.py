"""A private desktop session for one run, and the scenario played inside it.

A runner calls run_in_session() with the command that plays the scenario: it
gives the run its own X display (Xvfb), its own HOME, XDG folders and pipe
folder, and a private session bus with no service directories
(session-bus.conf), runs the command inside that bus, and ends every process
it started, also the ones that outlived their parents (WebKit's processes,
the bus's services). Inside, play() runs the scenario.

A test's runner is given the test's time limit (CTest's TIMEOUT, --limit) and
ends its run before CTest would stop it, so that its clean-up runs and it says
what it was waiting for: the scenario gives up first, names its wait and ends
what it started; the session ends after it, leaving time for its own clean-up.
"""
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

from harness.e2e_support import Failure, OutOfTime

HERE = os.path.dirname(os.path.abspath(__file__))
# How long before the test's limit each part gives up: the session leaves
# time for its clean-up (end_every_child's 15 s, Xvfb's 10 s); the scenario
# for its processes' stops (up to 10 s each) and then the session's.
SESSION_ENDS_BEFORE = 30
SCENARIO_ENDS_BEFORE = 90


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


def become_subreaper():
    """Orphans of the program (WebKit's processes, the bus's services) come
    to us instead of to init, which does not reap them on these machines."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER


def children():
    mine = str(os.getpid())
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[1] == mine:
            found.append(int(entry))
    return found


def end_every_child(timeout=15.0):
    end = time.monotonic() + timeout
    signal_to_send = signal.SIGTERM
    while True:
        left = children()
        if not left:
            return
        for pid in left:
            try:
                done, _ = os.waitpid(pid, os.WNOHANG)
                if not done:
                    os.kill(pid, signal_to_send)
            except (ChildProcessError, ProcessLookupError):
                pass
        if time.monotonic() > end:
            signal_to_send = signal.SIGKILL
        time.sleep(0.05)


def run_in_session(command, limit=None, **extra_env):
    """Runs command inside a private session (see the module's text) with
    extra_env added to its environment; gives its exit code. With limit (the
    test's, in seconds) the session ends SESSION_ENDS_BEFORE earlier."""
    become_subreaper()
    top = tempfile.mkdtemp(prefix="larkspire-run-")
    xvfb = None
    timeout = limit - SESSION_ENDS_BEFORE if limit else None
    try:
        env = private_env(top, LARKSPIRE_E2E_DIR=top, **extra_env)
        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        bus = ["dbus-run-session", "--config-file", os.path.join(HERE, "session-bus.conf"), "--"]
        return subprocess.run(bus + command, env=env, timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        print(f"the session ran over {timeout} s (the test's limit, {limit} s, less its clean-up): "
              "ended it", flush=True)
        return 1
    finally:
        if xvfb is not None:
            stop_xvfb(xvfb)
        end_every_child()
        shutil.rmtree(top, ignore_errors=True)


def play(scenario, run, limit=None):
    """Plays one scenario inside the session; on a failure prints what every
    process of the run wrote. With limit (the test's, in seconds) it gives up
    SCENARIO_ENDS_BEFORE earlier, or when the session ends it, and says where
    it was. Gives the exit code."""
    name = scenario.__name__
    seconds = limit - SCENARIO_ENDS_BEFORE if limit else 0

    def out_of_time(signum, _frame):
        if signum == signal.SIGALRM:
            raise OutOfTime(f"ran over {seconds} s (the test's limit, {limit} s, less the clean-up)")
        raise OutOfTime("ended by the session")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, out_of_time)
    signal.alarm(seconds)
    try:
        scenario(run)
        print(f"{name}: passed")
        return 0
    except Failure as failure:
        print(f"{name}: FAILED: {failure}")
        if isinstance(failure, OutOfTime):
            traceback.print_exc(file=sys.stdout)
        for thing in run.started:
            print(getattr(thing, "process", thing).dump())
        return 1
    finally:
        signal.alarm(0)
        signal.signal(signal.SIGTERM, signal.SIG_DFL)
        run.finish()


def uncomposited(scenario):
    """Marks a scenario whose session has WebKit draw without its compositing
    mode, as the tray's runs of the program have always been drawn."""
    scenario.session_env = {"WEBKIT_DISABLE_COMPOSITING_MODE": "1"}
    return scenario
