#!/usr/bin/env python3
"""End-to-end run of the real program under a private X display and session
bus, against the stand-in endpoint: the window, the seven bridge methods, the
page's policy and navigation rules, and closing the window to the tray.

usage: main_window_e2e.py PROGRAM STANDIN PAGE_SCRIPT OUTPUT_DIR [--unprivileged]
                         [--contract CONTRACT_TOOL] [--limit SECONDS]
With --unprivileged the program and the endpoint run as the user nobody
(only possible when the test runs as root). With --contract, the endpoint
answers every snapshot and findings read with one fixed body each, and what
the page receives must be, byte for byte, what the contract tool
(larkspire-contract) writes for those bodies. Exit 77
(skipped) when the stand-in endpoint is not built, or --unprivileged is asked
without root. --limit is the test's time limit: the run ends itself before it.
"""
import ctypes
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
from importlib.machinery import SourceFileLoader

from harness.e2e_support import Failure, OutOfTime
from harness.private_session import (HERE as HARNESS, SCENARIO_ENDS_BEFORE, become_subreaper,
                                     end_every_child)
from harness.program_output import Output

HERE = os.path.dirname(os.path.abspath(__file__))
DEADLINE = 90.0  # generous: the first start of WebKit's processes is slow on a busy machine
# The private session bus of every run of the program: nothing is started on demand.
SESSION_BUS = ["dbus-run-session", "--config-file", os.path.join(HARNESS, "session-bus.conf"), "--"]


def wait_until(check, what, timeout=DEADLINE, step=0.05):
    end = time.monotonic() + timeout
    try:
        while time.monotonic() < end:
            value = check()
            if value:
                return value
            time.sleep(step)
    except OutOfTime as out_of_time:
        raise OutOfTime(f"{out_of_time}, waiting for {what() if callable(what) else what}") from None
    raise Failure(f"timed out waiting for {what() if callable(what) else what}")


def give_up_before(argv):
    """With --limit SECONDS (the test's time limit, CTest's TIMEOUT), the run gives
    up SCENARIO_ENDS_BEFORE earlier, in whatever it waits for, and ends what it
    started before CTest would stop it. No limit by hand."""
    if "--limit" not in argv:
        return
    limit = int(argv[argv.index("--limit") + 1])
    seconds = limit - SCENARIO_ENDS_BEFORE

    def out_of_time(_signum, _frame):
        raise OutOfTime(f"ran over {seconds} s (the test's limit, {limit} s, less the clean-up)")
    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(seconds)


def start_display():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-noreset", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    if not number:
        raise Failure("Xvfb did not start")
    return xvfb, ":" + number


def xdotool(env, *args):
    result = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else ""


def find_window(env, title):
    ids = xdotool(env, "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$")
    return ids.split()[0] if ids else ""


def choose_path(env, entry, picker, path):
    """Types an absolute path into the focused GTK picker of that title and
    accepts it. The "/" brings up the picker's location entry, a new one at
    each pick, with the focus; until GTK shows it, which a loaded machine
    puts off, GTK drops every key that reaches it (with a critical), the
    "/"'s release too. So that key is held until the entry shows, as read
    over the accessibility bus by `entry` (a PickerEntry), the rest is typed
    then, and the Return given once the entry holds the whole path. The
    Return goes to the focused picker, not to its window: xdotool would look
    the window up again for the key's release, after the press closed it."""
    xdotool(env, "keydown", "slash")
    wait_until(lambda: entry.text(picker) is not None, f"the location entry of {picker!r}")
    xdotool(env, "keyup", "slash")
    xdotool(env, "type", path[1:])
    held = []
    wait_until(lambda: held.append(entry.text(picker)) or held[-1] == path,
               lambda: f"the location entry to hold {path!r}, not {held[-1]!r}")
    xdotool(env, "key", "Return")


def accessibility_bus(env, as_user):
    """The run's accessibility bus, as a desktop session starts it (in a
    session bus of its own): gives its launcher and its address, which the
    launcher publishes on the display. The program and this test are given
    that address; nothing else of the run reaches it."""
    launcher = subprocess.Popen(as_user + SESSION_BUS + ["/usr/libexec/at-spi-bus-launcher",
                                                         "--launch-immediately"],
                                env=env, start_new_session=True, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def published():
        out = subprocess.run(["xprop", "-root", "AT_SPI_BUS"], env=env, capture_output=True,
                             text=True).stdout
        match = re.search(r'= "(.+)"$', out.strip())
        return match.group(1) if match else None
    return launcher, wait_until(published, "the accessibility bus")


class PickerEntry:
    """picker_entry.py, run as the program's user on the run's accessibility
    bus: what the location entry of a picker holds."""

    def __init__(self, as_user, env):
        self.process = subprocess.Popen(
            as_user + ["/usr/bin/python3", os.path.join(HERE, "picker_entry.py")], env=env,
            start_new_session=True, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
            encoding="utf-8")

    def text(self, picker):
        """The text of that picker's entry that is shown and has the focus,
        or None while it has none."""
        self.process.stdin.write(picker + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise Failure("the accessibility reader ended")
        return json.loads(line)["text"]


def on_accessibility_bus(env, address):
    """The program's environment on the accessibility bus at address."""
    for name in ("NO_AT_BRIDGE", "GTK_A11Y"):
        env.pop(name, None)
    env["AT_SPI_BUS_ADDRESS"] = address


def keyboard_for(display, text):
    """Readies the display's keyboard, before the program reads its map, for
    typing text: each character the keymap lacks gets a free key of its own
    (xdotool binds a missing one for each key and unbinds it right after, so
    a program that takes the key late, as on a loaded machine, finds it
    unbound and drops it), and a key held down does not repeat."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_int)]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise Failure("cannot open the display to ready its keyboard")
    try:
        low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        x11.XDisplayKeycodes(dpy, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        table = x11.XGetKeyboardMapping(dpy, low.value, count, ctypes.byref(per))
        keys = [[table[k * per.value + i] for i in range(per.value)] for k in range(count)]
        x11.XFree(table)
        bound = {sym for syms in keys for sym in syms}
        free = [low.value + k for k, syms in enumerate(keys) if not any(syms)]
        # Latin-1 keysyms are the characters' code points; others are Unicode's.
        wanted = {ord(c) if ord(c) < 0x100 else 0x1000000 | ord(c) for c in text}
        for sym in sorted(wanted - bound):
            check(bool(free), "no free key for " + chr(sym & 0xffffff))
            x11.XChangeKeyboardMapping(dpy, free.pop(), 1, (ctypes.c_ulong * 1)(sym), 1)
        x11.XAutoRepeatOff(dpy)
        x11.XSync(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)


def transient_for(env, window):
    """The window id in WM_TRANSIENT_FOR, or None."""
    out = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR"], env=env,
                         capture_output=True, text=True).stdout
    match = re.search(r"window id # (0x[0-9a-fA-F]+)", out)
    return int(match.group(1), 16) if match else None


def is_modal(env, window):
    out = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], env=env,
                         capture_output=True, text=True).stdout
    return "_NET_WM_STATE_MODAL" in out


def send_close_request(display, window):
    """WM_DELETE_WINDOW, as a window manager sends it for the close button."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 16)]

    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise Failure("cannot open the display for the close request")
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = int(window)
    event.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(dpy, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


def result_of(output, name):
    match = output.wait_for(r"lk-e2e " + re.escape(name) + r" (.*)$", f"the page's {name} line")
    return json.loads(match.group(1))


def check(condition, message):
    if not condition:
        raise Failure(message)


def stop(process):
    if process is None or process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


NOBODY = 65534
AS_NOBODY = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]


def failed(failure, output):
    """The failure and, when the program ran, all it wrote: exit status 1."""
    print(f"FAILED: {failure}", file=sys.stderr)
    if isinstance(failure, OutOfTime):
        traceback.print_exc()  # where the run was
    if output is not None:
        print("---- program output ----\n" + output.dump(), file=sys.stderr)
    return 1


def tear_down(app, endpoint, xvfb, root, launcher=None, entry=None):
    """Ends what a run started, whatever it got to, and removes its files."""
    stop(app)
    stop(endpoint)
    stop(entry and entry.process)
    stop(launcher)
    if xvfb is not None:
        xvfb.terminate()
        xvfb.wait()
    end_every_child()
    shutil.rmtree(root, ignore_errors=True)


def private_env(root, page_script, owner=None):
    """The environment of a run whose HOME, XDG folders and pipe folder are
    its own, under root (owned by the user id `owner` when given)."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "XDG_", "WAYLAND"))}
    home = os.path.join(root, "home")
    runtime = os.path.join(root, "runtime")
    pipes = os.path.join(root, "pipes")
    for d in (home, runtime, pipes):
        os.makedirs(d, mode=0o700)
    if owner is not None:
        for d in (root, home, runtime, pipes):
            os.chown(d, owner, owner)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_STATE_HOME=os.path.join(home, ".local/state"), XDG_RUNTIME_DIR=runtime,
               LARKSPIRE_PIPE_DIR=pipes, LARKSPIRE_TEST_SCRIPT=page_script,
               # The picker's settings in memory: the private bus starts no settings service.
               GSETTINGS_BACKEND="memory")
    return env


def fixed_bodies(standin, root):
    """The demo's snapshot and findings bodies, taken once, and a stand-in
    scenario that answers every read with them (the rest as the demo)."""
    demo = SourceFileLoader("standin_endpoint", standin).load_module().Demo()
    every = list(reversed(demo.findings()))
    bodies = {"snapshot": demo.snapshot(),
              "findings": {"findings": every, "applied_limit": 100, "omitted_by_limit": 0}}
    path = os.path.join(root, "fixed-answers.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"status": {name: {"body": body} for name, body in bodies.items()}}, f)
    return bodies, path


def page_json(contract, record, body):
    """The contract tool's page JSON of one body."""
    raw = json.dumps(body, separators=(",", ":"), ensure_ascii=False).encode()
    done = subprocess.run([contract, record], input=raw, capture_output=True, check=True)
    return done.stdout.decode("utf-8").removesuffix("\n")


def run(program, standin, page_script, out_dir, unprivileged, contract=None):
    root = tempfile.mkdtemp(prefix="larkspire-e2e-")
    as_user = AS_NOBODY if unprivileged else []
    env = private_env(root, page_script, NOBODY if unprivileged else None)
    pipes = env["LARKSPIRE_PIPE_DIR"]
    xvfb = endpoint = app = launcher = entry = None
    output = None
    try:
        xvfb, display = start_display()
        env["DISPLAY"] = display
        launcher, address = accessibility_bus(env, as_user)
        on_accessibility_bus(env, address)
        entry = PickerEntry(as_user, env)
        chosen = os.path.join(root, "scan target é.txt")
        answers = ["--demo"]
        if contract is not None:
            bodies, scenario = fixed_bodies(standin, root)
            answers = ["--scenario", scenario]
            if unprivileged:
                os.chown(scenario, NOBODY, NOBODY)
        endpoint = subprocess.Popen(as_user + [standin, *answers, "--dir", pipes], env=env,
                                    start_new_session=True, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        wait_until(lambda: all(os.path.exists(os.path.join(pipes, name))
                               for name in ("larkspire-ui", "larkspire-control")),
                   "the stand-in endpoint's two sockets")
        keyboard_for(display, chosen)
        app = subprocess.Popen(as_user + SESSION_BUS + [program], env=env, start_new_session=True,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = Output(app.stdout)

        creation = "larkspire-desktop: window main created with the bridge as an initialization script"
        output.wait_for("^" + re.escape(creation) + "$", "the creation line")
        window = wait_until(lambda: find_window(env, "Larkspire"), "the main window")
        geometry = xdotool(env, "getwindowgeometry", window)
        check("Geometry: 1000x760" in geometry, f"window geometry: {geometry}")
        check(xdotool(env, "getwindowname", window) == "Larkspire", "window title")
        icon = subprocess.run(["xprop", "-id", window, "_NET_WM_ICON"], env=env,
                              capture_output=True, text=True).stdout
        check("Icon (16 x 16)" in icon, "the default window icon (16 x 16)")

        page = result_of(output, "page")
        check(page["origin"] == "larkspire://app" and page["secure"], f"the page's origin: {page}")
        check(page["styleSheets"] == 1 and page["mounted"] and page["fontsLoaded"] >= 1,
              f"the page's files: {page}")

        bridge = result_of(output, "bridge")
        check(bridge["type"] == "object" and bridge["frozen"] and bridge["writable"] is False,
              f"bridge object: {bridge}")
        check(len(bridge["methods"]) == 7, f"bridge methods: {bridge['methods']}")

        for method, command in [("getStatusSnapshot", "get_status_snapshot"),
                                ("getFindings", "get_findings"),
                                ("controlReachable", "control_reachable"),
                                ("startScan", "start_scan"), ("scanProgress", "scan_progress"),
                                ("cancelScan", "cancel_scan")]:
            answer = result_of(output, method)
            check(answer["ok"], f"{method} was rejected: {answer}")
            output.wait_for("^larkspire-desktop: " + command + " -> ok$", f"{command}'s log line")
        check(isinstance(result_of(output, "getStatusSnapshot")["value"], dict), "snapshot object")
        check(result_of(output, "controlReachable")["value"] is None, "control_reachable answer")
        check(result_of(output, "unknownCommand") ==
              {"ok": False, "reason": "Command no_such_command not found", "type": "string"},
              "unknown command rejection")
        check(result_of(output, "argumentError")["type"] == "string", "argument error rejection")
        check(result_of(output, "nameWithNul") ==
              {"ok": False, "reason": "Command get_findings\u0000 not found", "type": "string"},
              "a name with a NUL byte")
        check(output.count("larkspire-desktop: no_such_command") == 0, "unknown name logged")
        if contract is not None:
            texts = result_of(output, "answerTexts")
            for record in ("snapshot", "findings"):
                want = page_json(contract, record, bodies[record])
                for number, got in enumerate(texts[record]):
                    check(got == want, f"{record} read {number + 1} reached the page as {got}, "
                                       f"the contract tool writes {want}")

        inline = result_of(output, "inlineScript")
        check(not inline["ran"] and inline["violation"] in ("script-src-elem", "script-src"),
              f"inline script: {inline}")
        policy = ("default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                  "font-src 'self'; connect-src 'none'; form-action 'none'; base-uri 'none'; "
                  "frame-ancestors 'none'")
        header = re.compile(re.escape(policy).replace(re.escape("script-src 'self'"),
                                                      r"script-src 'self' 'sha256-[A-Za-z0-9+/]{43}='"))
        check(policy in inline["policies"], f"the document's own policy: {inline['policies']}")
        check(any(header.fullmatch(p) for p in inline["policies"]),
              f"the header's policy with the bundle's hash: {inline['policies']}")
        check(result_of(output, "windowOpen") == {"opened": False}, "window.open")

        os.makedirs(out_dir, exist_ok=True)
        screenshot = os.path.join(out_dir, "main-window-unprivileged.png" if unprivileged
                                  else "main-window.png")
        subprocess.run(["/usr/bin/import", "-display", display, "-window", "root", screenshot],
                       env=env, check=True)

        navigation = result_of(output, "navigation")
        check(navigation["after"] == navigation["before"] == "larkspire://app/index.html",
              f"navigation: {navigation}")
        check(output.count("lk-e2e foreign-document") == 0, "a foreign document loaded")

        # The file picker: type a path into its location field and accept.
        result_of(output, "pick-file-open")
        dialog = wait_until(lambda: find_window(env, "Choose a file for Larkspire to examine"),
                            "the file chooser")
        with open(chosen, "w") as f:
            f.write("x")
        xdotool(env, "windowfocus", "--sync", dialog)
        choose_path(env, entry, "Choose a file for Larkspire to examine", chosen)
        picked = result_of(output, "pick-file")
        check(picked == {"ok": True, "value": chosen}, f"chosen file: {picked}")
        output.wait_for("^larkspire-desktop: pick_scan_target -> chosen$", "the pick's log line")
        check(result_of(output, "held-call") == ["pick", "held-call"], "the held call's order")
        pick_at = output.index("larkspire-desktop: pick_scan_target -> chosen")
        check(output.index("larkspire-desktop: get_status_snapshot -> ok", after=pick_at) > pick_at,
              "the call made during the pick ran before the pick answered")

        # The picker is modal over the window: a close request meanwhile
        # goes nowhere. Once the pick has answered, the next one closes the
        # window; this session shows no tray, so the program ends as Quit
        # ends it.
        result_of(output, "pick-folder-open")
        dialog = wait_until(lambda: find_window(env, "Choose a folder for Larkspire to examine"),
                            "the folder chooser")
        check(transient_for(env, dialog) == int(window), "the picker is not over the window")
        check(is_modal(env, dialog), "the picker is not modal")
        send_close_request(display, window)
        time.sleep(0.5)  # nothing to observe: the window must simply still be there
        check(find_window(env, "Larkspire") == window, "the window closed under its picker")
        xdotool(env, "windowfocus", "--sync", dialog)
        xdotool(env, "key", "Escape")
        output.wait_for("^larkspire-desktop: pick_scan_target -> cancelled$", "the pick's log line")
        check(result_of(output, "pick-folder") == {"ok": True, "value": None}, "the cancelled pick")
        check(find_window(env, "Larkspire") == window, "the window closed after its picker")
        send_close_request(display, window)
        wait_until(lambda: not find_window(env, "Larkspire"), "the window to close")
        wait_until(lambda: app.poll() is not None, "the program to end with its window")
        check(app.returncode == 0, f"exit code {app.returncode}")
        check(output.count("larkspire-desktop: no tray is shown, so closing the window quits") == 1,
              "the reason the program ended")
        check(output.count(creation) == 1, "the creation line was written more than once")
        return 0
    except Failure as failure:
        return failed(failure, output)
    finally:
        tear_down(app, endpoint, xvfb, root, launcher, entry)


def standin_built(standin):
    """Whether the stand-in endpoint is built; when not, says so."""
    if os.access(standin, os.X_OK):
        return True
    print(f"the stand-in endpoint is not built: {standin}", file=sys.stderr)
    return False


def nobody_can_reach(program, standin, page_script):
    checks = [["test", "-x", program], ["test", "-x", standin], ["test", "-r", page_script]]
    return all(subprocess.run(AS_NOBODY + check).returncode == 0 for check in checks)


def main(argv):
    program, standin, page_script, out_dir = argv[1:5]
    unprivileged = "--unprivileged" in argv[5:]
    contract = argv[argv.index("--contract") + 1] if "--contract" in argv[5:] else None
    if not standin_built(standin):
        return 77
    if unprivileged and os.geteuid() != 0:
        print("an unprivileged run needs the test to start as root", file=sys.stderr)
        return 77
    if unprivileged and not nobody_can_reach(program, standin, page_script):
        print("the user nobody cannot reach the program, the stand-in or the page script: "
              "the tree sits under a directory closed to other users", file=sys.stderr)
        return 77
    become_subreaper()
    give_up_before(argv)
    return run(program, standin, page_script, out_dir, unprivileged, contract)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
