"""The program on GNOME Shell (headless, Wayland), installed as a user's data
folder holds it.
"""
import os
import signal
import subprocess
import types

from harness.e2e_support import APP_ID, Process, bus_name_owned, expect, wait_for
from harness.private_session import uncomposited
from harness.program import (Endpoint, FOCUSED_RATE, NO_TRAY_QUITS, PREFIX, Page, WINDOW_DEADLINE,
                             count, serve, snapshot)


# ---- GNOME Shell ---------------------------------------------------------------
# Debian's default desktop, headless on Wayland (Run.gnome_shell()), with the
# program installed as a user's data folder holds it: its desktop entry and
# icons, and its folder on the shell's PATH, where the entry's Exec is found.

def install_application(run):
    """Copies the build's desktop entry and hicolor icons (--packaging) into
    the run's data folder, as the install puts them in /usr/share."""
    import shutil
    packaging = run.args.packaging
    expect(packaging, "the GNOME scenarios need --packaging (the build's packaging folder)")
    data = os.environ["XDG_DATA_HOME"]
    os.makedirs(os.path.join(data, "applications"), exist_ok=True)
    shutil.copy(os.path.join(packaging, APP_ID + ".desktop"), os.path.join(data, "applications"))
    theme = os.path.join(data, "icons", "hicolor")
    shutil.copytree(os.path.join(packaging, "hicolor"), theme, dirs_exist_ok=True)
    shutil.copy("/usr/share/icons/hicolor/index.theme", theme)


def gnome_run(run, phases):
    """The installed program on GNOME Shell against the stand-in playing
    `phases`: it reads the endpoint, and its window, which the shell ties to
    the installed entry, has the focus."""
    install_application(run)
    endpoint = run.endpoint(phases)
    gnome = run.gnome_shell(path=[os.path.dirname(os.path.abspath(run.args.program))])
    program = run.program(env=gnome.client_env())
    # The page asks again a second after it has taken an answer: by its
    # second read it has drawn the first, and a screenshot shows it.
    wait_for("the page's second read", lambda: count(program, "get_status_snapshot -> ok") >= 2)
    program.wait_stderr(PREFIX + "tray Observing")
    def focused():
        window = gnome.window_of(APP_ID)
        return window if window and window["has-focus"] else None
    window = wait_for("the window to have the focus", focused)
    expect(window["app-id"] == APP_ID + ".desktop" and window["title"] == "Larkspire",
           f"the shell's window {window}")
    return endpoint, gnome, program


def no_criticals(program):
    found = [line for line in program.stderr_lines() if "-CRITICAL" in line]
    expect(found == [], f"{found}")


def nothing_outlives(gnome):
    left = gnome.stop()
    expect(left == [], f"still running once the shell had ended: {left}")


@uncomposited
def program_gnome_shell(run):
    """On GNOME Shell's Wayland session the installed program reads the
    endpoint with no GTK critical; GNOME 43 shows no tray (nothing on its bus
    hosts StatusNotifierItems), so Alt+F4, the shell's own close request,
    ends it with 0, saying why. The shell owns no settings portal of its own."""
    _endpoint, gnome, program = gnome_run(run, [serve(snapshot(run.args.standin))])
    gnome.screenshot(run.artifact("gnome-shell.png"))
    gnome.screenshot(run.artifact("gnome-shell-window.png"), window=True)
    for name in ("org.kde.StatusNotifierWatcher", "org.freedesktop.portal.Desktop"):
        expect(not bus_name_owned(name), f"{name} is owned on GNOME's bus")
    gnome.close_focused_window()
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")
    expect(count(program, NO_TRAY_QUITS) == 1, "the reason, once")
    no_criticals(program)
    nothing_outlives(gnome)


def answered_notifications(gnome, number, to_shell=True):
    """The Notify calls the shell itself received (to_shell) or the program
    sent to the notification service, once there are `number` and each is
    answered. The service answers the program only after the shell has
    answered it, so each side is waited for on its own."""
    def arrived():
        got = gnome.notifications(to_shell)
        if len(got) < number or any(n["answer"] is None for n in got):
            return None
        return got
    where = "at the shell" if to_shell else "from the program"
    return wait_for(f"{number} answered notifications {where}", arrived)


def shell_notifications(gnome, number):
    """The shell's answered Notify calls, as (summary, body, desktop-entry, answer)."""
    return [(n["summary"], n["body"], n["hints"].get("desktop-entry"), n["answer"])
            for n in answered_notifications(gnome, number)]


@uncomposited
def program_gnome_shell_alerts(run):
    """The lost and restored alerts reach GNOME Shell's notification server
    with their texts and the desktop entry com.larkspire.desktop; the shell
    answers each with an id, and keeps their source as the installed
    application's (its notification settings name the entry)."""
    healthy = serve(snapshot(run.args.standin))
    endpoint, gnome, program = gnome_run(run, [healthy, {"mode": "absent"}, healthy])
    endpoint.next()
    program.wait_stderr(PREFIX + "alert ContactLost")
    shell_notifications(gnome, 1)
    lost = gnome.screenshot_banner(run.artifact("gnome-shell-contact-lost.png"))
    endpoint.next()
    program.wait_stderr(PREFIX + "alert ContactRestored")
    got = shell_notifications(gnome, 2)
    texts = [(summary, body, entry) for summary, body, entry, _answer in got]
    expect(texts == [
        ("Larkspire is not answering", "No local endpoint is listening.", APP_ID),
        ("Larkspire is answering again", "The interface is reading the local endpoint again.",
         APP_ID)], f"at the shell: {texts}")
    ids = [answer for *_texts, answer in got]
    expect(all(kind == "id" and number > 0 for kind, number in ids), f"answers {ids}")
    sent = answered_notifications(gnome, 2, to_shell=False)
    expect([n["answer"] for n in sent] == ids, f"the program's calls {sent}, the shell's {ids}")
    gnome.press_shift()  # the first banner goes once someone is at the keyboard
    gnome.screenshot_banner(run.artifact("gnome-shell-contact-restored.png"), unlike=lost)
    # The shell's settings of each application's notifications, which it
    # keeps for a source it ties to an installed application.
    canonical = APP_ID.lower().replace(".", "-")
    children = gsettings("org.gnome.desktop.notifications", "application-children")
    expect(children == f"['{canonical}']", f"the shell's notification sources {children}")
    source = gsettings(f"org.gnome.desktop.notifications.application:/org/gnome/desktop/"
                       f"notifications/application/{canonical}/", "application-id")
    expect(source == f"'{APP_ID}.desktop'", f"the source's application {source}")
    program.popen.send_signal(signal.SIGTERM)
    expect(program.wait_exit() == 0, "exit code")
    no_criticals(program)
    nothing_outlives(gnome)


def gsettings(schema, key):
    return subprocess.run(["gsettings", "get", schema, key], capture_output=True, text=True,
                          timeout=30).stdout.strip()


def gnome_shell_focus(run):
    """On GNOME Shell's Wayland session the program's new window has the keyboard
    focus with nothing clicked or typed (the shell focuses a new window once its
    start-up overview is left), and the page sees it: the marks of the Overview
    breathe at the focused rate."""
    expect(run.args.page_script, "this scenario needs --page-script (test-hooks build)")
    run.keep(Endpoint(run.args.standin, [{"mode": "serve"}]))
    gnome = run.gnome_shell()
    env = dict(gnome.client_env(), LARKSPIRE_TEST_SCRIPT=run.args.page_script)
    program = run.keep(Process("program", [run.args.program], env=env))
    page = Page(types.SimpleNamespace(process=program))
    page.wait_pane("Overview")
    page.wait_breathing("Overview", FOCUSED_RATE, True)
    window = gnome.window_of(APP_ID)
    expect(window and window["has-focus"], f"the shell's window {window}")
    program.popen.send_signal(signal.SIGTERM)
    expect(program.wait_exit(timeout=WINDOW_DEADLINE) == 0, "exit code")


SCENARIOS = (program_gnome_shell, program_gnome_shell_alerts, gnome_shell_focus)
