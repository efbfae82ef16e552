"""The program on Wayland: weston and sway, the web view's frames, a tray host
on sway and the focus it passes on.
"""
import os
import signal
import subprocess
import time

from harness.e2e_support import (APP_ID, Bus, Weston, expect, expect_frames_apart_from_window,
                                 png_pixels, wait_for)
from harness.private_session import uncomposited
from harness.program import (Desktop, Endpoint, FOCUSED_RATE, PASS_DEADLINE, PREFIX, Page,
                             RELOADED, WINDOW_DEADLINE, creations, kill_web_process, serve,
                             snapshot)


def wayland_run(run, *doubles_flags, display=None):
    """The program on a Wayland display (weston, headless, unless display
    gives another), against a healthy stand-in: it reads the endpoint,
    prints no GTK critical but the seat's, and ends with 0 on SIGTERM."""
    standin = run.args.standin
    run.endpoint([serve(snapshot(standin))])
    doubles = run.doubles(*doubles_flags)
    weston = display or run.weston()
    program = run.program(env=weston.client_env())
    program.wait_stderr(PREFIX + "get_status_snapshot -> ok")
    program.wait_stderr(PREFIX + "tray Observing")
    return doubles, program, weston


def wayland_end(program):
    program.popen.send_signal(signal.SIGTERM)
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")
    others = [line for line in program.stderr_lines()
              if "-CRITICAL" in line and Weston.SEAT_CRITICAL not in line]
    expect(others == [], f"{others}")


@uncomposited
def program_wayland(run):
    """Wayland with no watcher: no XEmbed fallback (it cannot show there),
    so no tray and no GtkStatusIcon critical."""
    _doubles, program, _weston = wayland_run(run, "--no-watcher")
    wayland_end(program)


@uncomposited
def program_wayland_watcher(run):
    """Wayland with a watcher: the item registers and is the tray."""
    doubles, program, _weston = wayland_run(run)
    service = doubles.wait_item()
    wait_for("the item's tooltip to follow the endpoint",
             lambda: Bus().tooltip(service).startswith("Larkspire — observing"))
    wayland_end(program)


@uncomposited
def program_wayland_frames(run):
    """On weston, the page's updates (its marks breathe while the window is
    in view) go out as frames of the web view's own surface: none brings a
    new shared-memory buffer or a geometry request of the window."""
    standin = run.args.standin
    run.endpoint([serve(snapshot(standin))])
    run.doubles()
    weston = run.weston()
    program = run.program(env=dict(weston.client_env(), WAYLAND_DEBUG="client"))
    program.wait_stderr(PREFIX + "get_status_snapshot -> ok")
    expect_frames_apart_from_window(program, 20)
    wayland_end(program)


@uncomposited
def program_sway_watcher(run):
    """sway (wlroots) with a watcher: the item registers, and the window,
    clicked through the virtual seat, has the focus."""
    sway = run.sway()
    doubles, program, _sway = wayland_run(run, display=sway)
    doubles.wait_item()
    window = wait_for("the window in sway's tree", lambda: sway.window_of(APP_ID))
    rect = window["rect"]
    sway.seat().click(rect["x"] + rect["width"] // 2, rect["y"] + rect["height"] // 2)
    wait_for("the window to have the focus", lambda: (sway.window_of(APP_ID) or {}).get("focused"))
    wayland_end(program)


# ---- the focus passed on by a tray host on Wayland ---------------------------
# sway acts on a valid activation as its configuration says: the test's sway
# gives the window the focus (by default, "urgent", it only marks it urgent).
# Tabbed, the window with the focus covers the others.

HOST_APP_ID = "larkspire-test-host"
ACTIVATION_SWAY = "focus_on_window_activation focus\nworkspace_layout tabbed"


def focused(sway, app_id):
    return bool((sway.window_of(app_id) or {}).get("focused"))


def host_does(sway, host, command):
    """The test host does `command` at a click of the virtual pointer in its
    window (which has the focus, so that the compositor's token is valid)."""
    armed = host.stdout_lines().count("armed")
    answered = len(host_answers(host))
    host.send(command)
    wait_for("the host to take the command", lambda: host.stdout_lines().count("armed") > armed)
    rect = wait_for("the host's window", lambda: sway.window_of(HOST_APP_ID))["rect"]
    sway.seat().click(rect["x"] + rect["width"] // 2, rect["y"] + rect["height"] // 2)
    answer = wait_for("the host's answer", lambda: host_answers(host)[answered:])[0]
    expect(answer == "done", f"the host: {answer}")


def host_answers(host):
    return [line for line in host.stdout_lines() if line == "done" or line.startswith("error: ")]


def give_host_focus(sway):
    sway.msg(f'[app_id="{HOST_APP_ID}"] focus')
    wait_for("the host's window to have the focus", lambda: focused(sway, HOST_APP_ID))


def stays_behind(sway, service):
    """The program's window does not take the focus: once the program has
    handled the calls before (an answer from its main thread comes after
    them) and a moment more for the compositor."""
    Bus().item(service)
    end = time.monotonic() + 1.5
    while time.monotonic() < end:
        expect(focused(sway, HOST_APP_ID) and not focused(sway, APP_ID),
               "the program's window took the focus")
        time.sleep(0.1)


def open_item(service):
    return next(number for number, text, _enabled, _sep in Bus().menu(service)[1]
                if text == "Open Larkspire")


@uncomposited
def program_sway_activation(run):
    """On sway, the tray host's click brings the program's window to the
    front: the host hands the token of its click to the item
    (ProvideXdgActivationToken) and then calls Activate, or the menu's
    "Open Larkspire"; the window covered by the host's, and then on another
    workspace, gets the focus. A token goes with the one call after it: a
    middle click (SecondaryActivate) uses it up, and an Activate without a
    token asks as before, which sway refuses (GTK's own request carries the
    serial of the window's last click, 0 for a window never clicked), so the
    window stays behind. Closed, the window comes back new with the focus."""
    sway = run.sway(ACTIVATION_SWAY)
    sway.seat()
    doubles, program, _sway = wayland_run(run, display=sway)
    service = doubles.wait_item()
    wait_for("the program's window in sway's tree", lambda: sway.window_of(APP_ID))
    host = run.activation_host(sway)
    wait_for("the host's window to have the focus", lambda: focused(sway, HOST_APP_ID))
    expect(not focused(sway, APP_ID), "both windows have the focus")

    host_does(sway, host, f"activate {service}")
    wait_for("the program's window to have the focus", lambda: focused(sway, APP_ID))

    give_host_focus(sway)
    host_does(sway, host, f"menu {service} {open_item(service)}")
    wait_for("the window to have the focus from the menu", lambda: focused(sway, APP_ID))

    give_host_focus(sway)
    host_does(sway, host, f"secondary {service}")
    stays_behind(sway, service)
    host_does(sway, host, f"plain {service}")
    stays_behind(sway, service)

    sway.msg(f'[app_id="{APP_ID}"] move container to workspace 2')
    wait_for("the host alone on the first workspace", lambda: focused(sway, HOST_APP_ID))
    host_does(sway, host, f"activate {service}")
    wait_for("the window on the other workspace to have the focus",
             lambda: focused(sway, APP_ID))
    shown = [w["name"] for w in sway.msg("-t", "get_workspaces") if w["focused"]]
    expect(shown == ["2"], f"focused workspaces {shown}")

    sway.msg(f'[app_id="{APP_ID}"] kill')
    wait_for("the window to close", lambda: sway.window_of(APP_ID) is None)
    expect(program.popen.poll() is None, "the program ended with its window")
    give_host_focus(sway)
    host_does(sway, host, f"activate {service}")
    wait_for("a new window", lambda: creations(program) == 2)
    wait_for("the new window to have the focus", lambda: focused(sway, APP_ID))
    expect(creations(program) == 2, "one new window")
    wayland_end(program)


def descendants(pid):
    """The processes below pid, from /proc."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as f:
                    # The name, in parentheses, may hold spaces: ppid follows it.
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                pass
    found, frontier = [], [pid]
    while frontier:
        below = [child for child, parent in parents.items() if parent in frontier]
        found += below
        frontier = below
    return found


def environment_of(pid):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            entries = f.read().split(b"\0")
    except OSError:
        return None
    return dict(e.decode(errors="replace").split("=", 1) for e in entries if b"=" in e)


def command_of(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().split(b"\0")[0].decode(errors="replace")
    except OSError:
        return ""


# sway keeps a token 30 s: a run slower than this from taking the tokens to
# presenting the first of them could not tell a used token from an expired
# one, so it starts again with fresh tokens.
TOKEN_RUN_LIMIT = 25.0
TOKEN_ATTEMPTS = 3


def started_with_token(run, sway, host):
    """Takes two tokens of one click in the host's window and starts the
    program with the first; once its window has the focus, the host presents
    itself with that token. Gives the program, the tokens and the seconds
    from taking them to the compositor's having the host's request, or None
    for the program when its window came too late to tell (ended again)."""
    give_host_focus(sway)
    tokens = []
    for _ in range(2):
        host_does(sway, host, "token")
        tokens.append(next(l for l in reversed(host.stdout_lines()) if l.startswith("token "))[6:])
    given = time.monotonic()

    env = sway.client_env()
    env.update(XDG_ACTIVATION_TOKEN=tokens[0], DESKTOP_STARTUP_ID="larkspire-test-startup-id")
    program = run.program(env=env)
    wait_for("the program's window in sway's tree", lambda: sway.window_of(APP_ID), WINDOW_DEADLINE)
    # A window shown this late may have come after its token expired: its
    # focus, or its lack, would say nothing.
    if time.monotonic() - given < TOKEN_RUN_LIMIT:
        wait_for("the program's window to have the focus", lambda: focused(sway, APP_ID))
        present(host, tokens[0])
    waited = time.monotonic() - given
    if waited < TOKEN_RUN_LIMIT:
        return program, tokens, waited
    program.stop()
    wait_for("the slow start's window to close", lambda: sway.window_of(APP_ID) is None)
    return None, tokens, waited


def present(host, token):
    """The host asks the compositor to activate its window with token."""
    answered = len(host_answers(host))
    host.send("present " + token)
    wait_for("the host's answer", lambda: host_answers(host)[answered:])


@uncomposited
def program_sway_start_token(run):
    """Started by a launcher with a token (XDG_ACTIVATION_TOKEN), the program
    shows its first window with it, and passes it to nothing it starts: sway
    has the token used up once the window is shown (the test host, presenting
    itself with it, stays behind, while with another token of the same click
    it comes to the front), and none of the program's processes (WebKit's)
    inherits the token or DESKTOP_STARTUP_ID. A start too slow to tell a used
    token from an expired one is tried again with fresh tokens."""
    sway = run.sway(ACTIVATION_SWAY)
    sway.seat()
    host = run.activation_host(sway)
    wait_for("the host's window to have the focus", lambda: focused(sway, HOST_APP_ID))
    run.endpoint([serve(snapshot(run.args.standin))])
    run.doubles()

    name = "program_sway_start_token"
    for attempt in range(1, TOKEN_ATTEMPTS + 1):
        program, tokens, waited = started_with_token(run, sway, host)
        if program is not None:
            print(f"{name}: the program's token tried again after {waited:.1f} s")
            break
        again = ": again with fresh tokens" if attempt < TOKEN_ATTEMPTS else ""
        print(f"{name}: start {attempt} of {TOKEN_ATTEMPTS} too slow, {waited:.1f} s from the "
              f"tokens to the window's focus against sway's 30 s for a token{again}")
    expect(program is not None, f"all {TOKEN_ATTEMPTS} starts too slow to tell a used token "
                                "from an expired one")
    end = time.monotonic() + 1.5
    while time.monotonic() < end:
        expect(focused(sway, APP_ID), "the host came to the front with the program's token")
        time.sleep(0.1)
    present(host, tokens[1])
    wait_for("the host to come to the front with a token no one used",
             lambda: focused(sway, HOST_APP_ID))

    program.wait_stderr(PREFIX + "get_status_snapshot -> ok")
    children = descendants(program.popen.pid)
    names = {pid: command_of(pid) for pid in children}
    expect(any("WebKitWebProcess" in n for n in names.values()), f"no web process in {names}")
    for pid in children:
        env = environment_of(pid) or {}
        for variable in ("XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"):
            expect(variable not in env, f"{names[pid]} ({pid}) has {variable}")
    wayland_end(program)


# ---- Wayland ------------------------------------------------------------------

PANE_LIGHT = (246, 247, 248)


def grim_pixels(run, sway, name):
    """sway's output as (width, height, rows), saved as an artifact."""
    os.makedirs(run.args.artifacts, exist_ok=True)
    path = os.path.join(run.args.artifacts, name + ".png")
    env = dict(os.environ, WAYLAND_DISPLAY=sway.SOCKET)
    subprocess.run(["grim", path], env=env, check=True, timeout=30)
    return png_pixels(path)


def content_origin(window):
    """Where the window's content starts on the output."""
    return (window["rect"]["x"] + window["window_rect"]["x"],
            window["rect"]["y"] + window["window_rect"]["y"])


def sway_choose(sway, page, label):
    window = sway.window_of(APP_ID)
    x, y = content_origin(window)
    item = next(i for i in page.nav() if i["label"] == label)
    sway.seat().click(x + item["x"], y + item["y"])


def expect_page_drawn(run, sway, name):
    """The page is on the output inside the window's content and nowhere
    else: much of the content is the pane's light background, and none of
    the output beside the window is."""
    window = sway.window_of(APP_ID)
    x, y = content_origin(window)
    width, height = window["window_rect"]["width"], window["window_rect"]["height"]

    def share(rows, left, top, right, bottom):
        seen = [rows[j][i] for j in range(top, bottom, 4) for i in range(left, right, 4)]
        return sum(1 for p in seen if p == PANE_LIGHT) / max(len(seen), 1)

    def drawn():
        out_width, _h, rows = grim_pixels(run, sway, name)
        beside = share(rows, x + width, y, out_width, y + height) if x + width < out_width else 0
        return share(rows, x, y, x + width, y + height) > 0.2 and beside == 0
    wait_for(f"the page drawn in the window ({name})", drawn, WINDOW_DEADLINE, interval=0.5)


def sway_page(run):
    """The program on sway against the demo, with the page script and the
    client's Wayland messages on its output: its window drawn on Overview
    and given the focus."""
    expect(run.args.page_script, "the Wayland scenario needs --page-script (test-hooks build)")
    sway = run.sway()
    run.keep(Endpoint(run.args.standin, []))
    env = dict(sway.client_env(), LARKSPIRE_TEST_SCRIPT=run.args.page_script,
               WAYLAND_DEBUG="client")
    sway.seat()
    desktop = Desktop(run, run.doubles(), env=env)
    wait_for("the window on sway", lambda: sway.window_of(APP_ID), WINDOW_DEADLINE)
    page = Page(desktop)
    page.wait_pane("Overview")
    sway.msg(f'[app_id="{APP_ID}"]', "focus")
    return sway, desktop, page


def sway_window(run):
    """On sway (wlroots, software rendering, which holds the buffer it shows
    until the next one replaces it): the page is drawn, breathes at the
    focused rate and takes clicks, and its updates reach the compositor as
    frames of the web view's own surface, with no window-sized buffer and no
    geometry request each; after a resize, and in a window made again after
    a close, the same."""
    sway, desktop, page = sway_page(run)
    page.wait_breathing("Overview", FOCUSED_RATE, True)
    expect_page_drawn(run, sway, "sway-overview")
    expect_frames_apart_from_window(desktop.process, 30, PASS_DEADLINE)

    sway_choose(sway, page, "Protection")
    page.wait_pane("Protection")
    page.wait_breathing("Protection", FOCUSED_RATE, True)

    sway.msg(f'[app_id="{APP_ID}"]', "floating enable, resize set 760 560, move position 40 40")
    wait_for("the window at its new size",
             lambda: sway.window_of(APP_ID)["rect"]["width"] == 760, WINDOW_DEADLINE)
    expect_page_drawn(run, sway, "sway-resized")
    sway_choose(sway, page, "Monitoring")
    page.wait_pane("Monitoring")
    expect_page_drawn(run, sway, "sway-resized-monitoring")
    expect_frames_apart_from_window(desktop.process, 30, PASS_DEADLINE)

    sway.msg(f'[app_id="{APP_ID}"]', "kill")
    wait_for("the window to close", lambda: not sway.window_of(APP_ID), WINDOW_DEADLINE)
    desktop.click("Open Larkspire")
    wait_for("the window made again", lambda: sway.window_of(APP_ID), WINDOW_DEADLINE)
    page.wait_pane("Overview", times=2)
    sway.msg(f'[app_id="{APP_ID}"]', "focus")
    expect_page_drawn(run, sway, "sway-again")
    expect_frames_apart_from_window(desktop.process, 30, PASS_DEADLINE)
    desktop.quit()
    others = [line for line in desktop.process.stderr_lines() if "-CRITICAL" in line]
    expect(others == [], f"{others}")


def sway_web_process_ended(run):
    """On sway, the page's web process killed: the page loaded again is drawn as before.
    In the web view's own surface, breathing and taking clicks."""
    sway, desktop, page = sway_page(run)
    sway_choose(sway, page, "Protection")
    page.wait_pane("Protection")
    kill_web_process(desktop)
    desktop.wait_log(RELOADED)
    page.wait_pane("Overview", times=2)
    page.wait_breathing("Overview", FOCUSED_RATE, True)
    expect_page_drawn(run, sway, "sway-web-process-ended")
    expect_frames_apart_from_window(desktop.process, 30, PASS_DEADLINE)
    sway_choose(sway, page, "Monitoring")
    page.wait_pane("Monitoring")
    expect_page_drawn(run, sway, "sway-web-process-ended-monitoring")
    desktop.quit()


SCENARIOS = (program_wayland, program_wayland_watcher, program_wayland_frames, program_sway_watcher,
             program_sway_activation, program_sway_start_token, sway_window, sway_web_process_ended)
