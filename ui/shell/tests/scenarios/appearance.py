"""The desktop's appearance followed: reduced motion and the dark style,
through the X settings, GNOME's settings and the settings portal.
"""
import os
import re
import signal
import subprocess
import time

from gi.repository import GLib

from harness.e2e_support import APP_ID, Bus, Failure, Process, expect, wait_for
from harness.program import (Desktop, Endpoint, FOCUSED_RATE, PASS_DEADLINE, Page, READING,
                             UNFOCUSED_RATE, WINDOW_DEADLINE, focus_window, pixels, serve, silent,
                             snapshot)


# The desktop's animation switch as GTK 3 reads it from the X settings
# manager (gtk-enable-animations); off, the page is told to reduce motion.
ANIMATIONS = "Gtk/EnableAnimations"


def motion_stopped(report):
    """Active marks on the page, none breathing and no other animation running,
    with the page told to reduce motion."""
    return (report["active"] > 0 and report["marks"] == 0 and not report["others"]
            and report["reducedMotion"])


def motion_running(reading, rate=FOCUSED_RATE):
    """The marks in view breathing at that rate, the reading animations running
    exactly while a read waits, and the page told that motion is fine."""
    def fits(report):
        return (report["active"] > 0 and list(report["inView"]) == [rate]
                and bool(set(report["others"]) & READING) == reading
                and not report["reducedMotion"])
    return fits


def reduced_motion_live(run):
    """The desktop's animation switch, turned by its X settings daemon while the program
    runs, is followed at once: turned off, the breathing marks stop and so do the reading
    animations of a read that waits; turned on again, both run again; no restart, and the
    page stays on the area it showed. A start with animations off shows the marks still
    from the first."""
    expect(run.args.page_script, "the reduced-motion scenario needs --page-script "
                                 "(test-hooks build)")
    settings = run.xsettings({ANIMATIONS: 1})
    # A snapshot that stays running (the demo's own turns degraded after a
    # minute), then a read that waits.
    body = snapshot(run.args.standin)
    endpoint = run.keep(Endpoint(run.args.standin, [serve(body), silent(body), serve(body)]))
    env = dict(os.environ, LARKSPIRE_TEST_SCRIPT=run.args.page_script)
    doubles = run.doubles()
    desktop = Desktop(run, doubles, env=env)
    window = desktop.window()
    page = Page(desktop)
    page.wait_pane("Overview")
    focus_window(window)
    page.wait_motion("breathing", motion_running(reading=False))
    # Away from the first area, which a reload would bring back.
    page.choose(window, "Monitoring")
    page.wait_pane("Monitoring")
    page.wait_motion("breathing", motion_running(reading=False))

    settings.set(ANIMATIONS, 0)
    page.wait_motion("still", motion_stopped)
    endpoint.next()
    wait_for("the page's read to wait", lambda: endpoint.held_snapshot_reads() >= 1, PASS_DEADLINE)
    wait_for("the page to show its read", lambda: [
        s for s in page.reports("status")[-1:] if s["reading"]], PASS_DEADLINE)
    page.wait_motion("still while a read waits", motion_stopped)

    settings.set(ANIMATIONS, 1)
    page.wait_motion("breathing and reading", motion_running(reading=True))
    settings.set(ANIMATIONS, 0)
    page.wait_motion("still while a read waits", motion_stopped)
    settings.set(ANIMATIONS, 1)
    page.wait_motion("breathing and reading", motion_running(reading=True))
    endpoint.next()
    page.wait_motion("breathing once the read has answered", motion_running(reading=False))
    expect(page.reports("pane") == ["Overview", "Monitoring"],
           f"the page did not stay where it was: it named {page.reports('pane')}")
    desktop.quit()

    # Started with animations off: still from the start, moving once they are on.
    settings.set(ANIMATIONS, 0)
    desktop = Desktop(run, doubles, env=env, instance=1)
    window = desktop.window()
    page = Page(desktop)
    page.wait_pane("Overview")
    focus_window(window)
    page.wait_motion("still from the start", motion_stopped)
    expect(not [r for r in page.reports("breathing") if r["marks"]],
           f"marks breathed in a program started with animations off: {page.reports('breathing')}")
    settings.set(ANIMATIONS, 1)
    page.wait_motion("breathing", motion_running(reading=False))
    desktop.quit()


def reduced_motion_gnome(run):
    """GNOME's animation switch (org.gnome.desktop.interface enable-animations, which GTK
    reads from GSettings on Wayland) turned while the program runs on weston's headless
    display: off, the breathing marks stop; on again, they breathe. With no seat there,
    the window has no focus: the marks breathe at the unfocused rate."""
    expect(run.args.page_script, "the reduced-motion scenario needs --page-script "
                                 "(test-hooks build)")
    gnome = run.gsettings()
    weston = run.weston()
    run.keep(Endpoint(run.args.standin, [serve(snapshot(run.args.standin))]))
    env = dict(weston.client_env(), LARKSPIRE_TEST_SCRIPT=run.args.page_script, **gnome.env)
    desktop = Desktop(run, run.doubles(), env=env)
    page = Page(desktop)
    page.wait_pane("Overview")
    page.wait_motion("breathing", motion_running(reading=False, rate=UNFOCUSED_RATE))
    still = ("still", motion_stopped)
    breathing = ("breathing", motion_running(reading=False, rate=UNFOCUSED_RATE))
    for enabled, (what, fits) in (("false", still), ("true", breathing), ("false", still)):
        gnome.set("org.gnome.desktop.interface", "enable-animations", enabled)
        page.wait_motion(what, fits)
    expect(page.reports("pane") == ["Overview"],
           f"the page did not stay where it was: it named {page.reports('pane')}")
    desktop.quit()


# ---- the desktop's dark style, through the settings portal ------------------

# The page's surface-base in the light and the dark palette: the background of
# the whole page, and most of what shows around the pane's content.
SURFACE = {"light": (246, 247, 248), "dark": (13, 17, 23)}
# A palette is on screen when this share of the window has its surface colour
# and none has the other's (the Overview shows about a fifth of each).
SURFACE_SHARE = 0.1
PORTAL_NAMESPACE = "org.freedesktop.appearance"
# Long enough for a change that should not happen to have shown: a live
# change is drawn well within a second.
UNCHANGED = 3.0


def surface_shares(path):
    """The share of the screenshot's pixels in each palette's surface colour."""
    _width, raster = pixels(path)
    total = max(1, len(raster) // 3)
    counts = dict.fromkeys(SURFACE, 0)
    names = {colour: name for name, colour in SURFACE.items()}
    for at in range(0, len(raster) - 2, 3):
        name = names.get((raster[at], raster[at + 1], raster[at + 2]))
        if name:
            counts[name] += 1
    return {name: count / total for name, count in counts.items()}


def shows_palette(shares, palette):
    other = "light" if palette == "dark" else "dark"
    return shares[palette] >= SURFACE_SHARE and shares[other] == 0


def wait_palette(run, window, palette, name, never=None):
    """A screenshot of the window (kept as NAME.png) once its page is drawn
    in that palette; with `never`, it fails as soon as the page shows that
    other palette on its way."""
    os.makedirs(run.args.artifacts, exist_ok=True)
    path = os.path.join(run.args.artifacts, name + ".png")
    seen = {}

    def drawn():
        subprocess.run(["/usr/bin/import", "-window", window, path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        seen.update(surface_shares(path))
        if never and shows_palette(seen, never):
            raise Failure(f"the page was drawn {never} before it was {palette}: {path}")
        return shows_palette(seen, palette)
    try:
        wait_for(f"the page drawn {palette} ({name})", drawn, WINDOW_DEADLINE, interval=0.2)
    except Failure as failure:
        if "before it was" in str(failure):
            raise
        raise Failure(f"the page is not {palette}: surface shares {seen}, screenshot {path}") \
            from None
    return path


def expect_palette_kept(run, window, palette, name):
    """The page still in that palette after a while in which nothing should change."""
    time.sleep(UNCHANGED)
    path = os.path.join(run.args.artifacts, name + ".png")
    subprocess.run(["/usr/bin/import", "-window", window, path], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shares = surface_shares(path)
    expect(shows_palette(shares, palette),
           f"the page is no longer {palette}: surface shares {shares}, screenshot {path}")


def frame_top_left(window):
    """Where GTK's own frame of the window begins on the screen: the window's
    corner inside the shadow it draws around itself (_GTK_FRAME_EXTENTS)."""
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    extents = subprocess.run(["xprop", "-id", window, "_GTK_FRAME_EXTENTS"], capture_output=True,
                             text=True).stdout
    numbers = [int(n) for n in re.findall(r"-?\d+", extents.split("=", 1)[-1])]
    expect(len(numbers) == 4, f"GTK draws no frame of its own: {extents.strip()!r}")
    left, _right, top, _bottom = numbers
    return x + left, y + top


def title_bar_colour(run, window, name):
    """The median colour of the title bar GTK draws (GTK_CSD=1 under a
    compositing window manager, as GTK on GNOME always draws it): a band
    across its left part, clear of the title and the buttons."""
    path = os.path.join(run.args.artifacts, name + "-screen.png")
    subprocess.run(["/usr/bin/import", "-window", "root", path], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    width, raster = pixels(path)
    left, top = frame_top_left(window)
    band = []
    for y in range(max(0, top) + 6, max(0, top) + 28, 3):
        for x in range(max(0, left) + 20, max(0, left) + 380, 4):
            at = (y * width + x) * 3
            band.append(tuple(raster[at:at + 3]))
    band.sort(key=sum)
    return band[len(band) // 2]


def wait_title_bar(run, window, palette, name):
    seen = []

    def follows():
        colour = title_bar_colour(run, window, name)
        seen[:] = [colour]
        return max(colour) < 80 if palette == "dark" else min(colour) > 180
    try:
        wait_for(f"the title bar drawn {palette}", follows, PASS_DEADLINE, interval=0.3)
    except Failure:
        raise Failure(f"the title bar is {seen}, not {palette}") from None


def expect_quiet_about_the_portal(desktop):
    """Nothing of the portal reaches the log: no line of the program's, nor a
    GLib or GTK warning."""
    words = ("portal", "appearance", "color-scheme", "colour", "dark", "gdbus", "glib-",
             "gtk-", "critical")
    said = [line for line in desktop.log() if any(w in line.lower() for w in words)]
    expect(not said, f"the log mentions the portal or a warning: {said}")


def dark_style_desktop(run, compositor=True, env=None):
    """The program against a healthy stand-in, its window's title bar drawn by
    GTK under xfwm4's compositor (none with compositor=False)."""
    standin = run.args.standin
    run.keep(Endpoint(standin, [serve(snapshot(standin))]))
    env = dict(env or os.environ)
    if compositor:
        run.window_manager(compositor=True)
        env["GTK_CSD"] = "1"
    return Desktop(run, run.doubles(), env=env)


def dark_style_followed(run):
    """The desktop's dark style at start draws the page and the title bar dark
    from the first frame; the portal's changes to no preference, dark, light
    and dark again are followed live."""
    portal = run.portal(1)
    desktop = dark_style_desktop(run)
    window = desktop.window()
    wait_palette(run, window, "dark", "dark-style-dark", never="light")
    wait_title_bar(run, window, "dark", "dark-style-dark")
    reads = [c["method"] for c in portal.calls() if c["method"] != "ReadAll"]
    expect(reads == ["ReadOne"], f"the portal was asked {reads}")
    for scheme, palette, name in ((0, "light", "dark-style-no-preference"),
                                  (1, "dark", "dark-style-dark-again"),
                                  (2, "light", "dark-style-light"),
                                  (1, "dark", "dark-style-dark-once-more")):
        portal.set_color_scheme(scheme)
        wait_palette(run, window, palette, name)
        wait_title_bar(run, window, palette, name)
    expect(desktop.windows() == 1, "the window was made again")
    expect_quiet_about_the_portal(desktop)
    desktop.quit()


def gnome_window_palette(run, gnome, palette, name):
    """On GNOME Shell: a screenshot of the focused window (kept as NAME.png)
    once its page and the title bar GTK draws there show that palette."""
    os.makedirs(run.args.artifacts, exist_ok=True)
    path = os.path.join(run.args.artifacts, name + ".png")
    seen = {}

    def drawn():
        gnome.screenshot(path, window=True)
        seen.update(surface_shares(path), title=title_band_colour(path))
        title = seen["title"]
        return shows_palette(seen, palette) and (
            max(title) < 80 if palette == "dark" else min(title) > 180)
    try:
        wait_for(f"the window drawn {palette} ({name})", drawn, WINDOW_DEADLINE, interval=0.5)
    except Failure:
        raise Failure(f"the window is not {palette}: {seen}, screenshot {path}") from None


def title_band_colour(path):
    """The median colour of a band across the left of a window's title bar,
    clear of the title and the buttons."""
    width, raster = pixels(path)
    band = sorted((tuple(raster[(y * width + x) * 3:(y * width + x) * 3 + 3])
                   for y in range(6, 28, 3) for x in range(20, 380, 4)), key=sum)
    return band[len(band) // 2]


def gnome_shell_dark_style(run):
    """On GNOME Shell, with the settings portal the run gives it: the Dark
    style at start draws the page and GTK's title bar dark, and the portal's
    change to light and back to dark is followed live."""
    run.keep(Endpoint(run.args.standin, [serve(snapshot(run.args.standin))]))
    gnome = run.gnome_shell()
    portal = run.portal(1)
    program = run.keep(Process("program", [run.args.program], env=gnome.client_env()))
    # By its second read the page has drawn its first answer.
    wait_for("the page's second read", lambda: sum(
        "get_status_snapshot -> ok" in line for line in program.stderr_lines()) >= 2,
             WINDOW_DEADLINE)
    wait_for("the window to have the focus",
             lambda: (gnome.window_of(APP_ID) or {}).get("has-focus"), WINDOW_DEADLINE)
    gnome_window_palette(run, gnome, "dark", "gnome-shell-dark-style")
    portal.set_color_scheme(2)
    gnome_window_palette(run, gnome, "light", "gnome-shell-light-style")
    portal.set_color_scheme(1)
    gnome_window_palette(run, gnome, "dark", "gnome-shell-dark-style-again")
    portal.set_color_scheme(0)
    gnome_window_palette(run, gnome, "light", "gnome-shell-no-preference")
    found = [line for line in program.stderr_lines() if "-CRITICAL" in line]
    expect(found == [], f"{found}")
    program.popen.send_signal(signal.SIGTERM)
    expect(program.wait_exit(timeout=WINDOW_DEADLINE) == 0, "exit code")


def dark_style_version_1(run):
    """A portal of version 1, without ReadOne: its Read answer, wrapped in one
    more variant, is read, and its changes are followed."""
    portal = run.portal(1, version=1)
    desktop = dark_style_desktop(run, compositor=False)
    window = desktop.window()
    wait_palette(run, window, "dark", "dark-style-version-1", never="light")
    # ReadOne, which this version lacks, is refused by the bus library before
    # the double sees it; Read follows it.
    reads = [c["method"] for c in portal.calls() if c["method"] != "ReadAll"]
    expect(reads == ["Read"], f"the portal was asked {reads}")
    portal.set_color_scheme(2)
    wait_palette(run, window, "light", "dark-style-version-1-light")
    portal.set_color_scheme(1)
    wait_palette(run, window, "dark", "dark-style-version-1-dark")
    expect_quiet_about_the_portal(desktop)
    desktop.quit()


def dark_style_no_portal(run):
    """No portal: the page is light and nothing is logged; a portal that
    starts later is read, and so is the one that replaces it."""
    desktop = dark_style_desktop(run, compositor=False)
    window = desktop.window()
    desktop.wait_log("get_status_snapshot -> ok", timeout=WINDOW_DEADLINE)
    wait_palette(run, window, "light", "dark-style-no-portal")
    expect_quiet_about_the_portal(desktop)
    first = run.portal(1)
    wait_palette(run, window, "dark", "dark-style-portal-later")
    first.stop()
    expect_palette_kept(run, window, "dark", "dark-style-portal-gone")
    run.portal(0)
    wait_palette(run, window, "light", "dark-style-portal-replaced")
    expect_quiet_about_the_portal(desktop)
    desktop.quit()


def dark_style_no_key(run):
    """A portal without the setting: asked, it answers with an error; the page
    stays light and nothing is logged, until the setting appears as dark."""
    portal = run.portal(1, key=False)
    desktop = dark_style_desktop(run, compositor=False)
    window = desktop.window()
    wait_for("the program to ask the portal", lambda: portal.calls("ReadOne"))
    desktop.wait_log("get_status_snapshot -> ok", timeout=WINDOW_DEADLINE)
    wait_palette(run, window, "light", "dark-style-no-key")
    expect_quiet_about_the_portal(desktop)
    portal.set_color_scheme(1)
    wait_palette(run, window, "dark", "dark-style-key-appears")
    expect_quiet_about_the_portal(desktop)
    desktop.quit()


def dark_style_silent_portal(run):
    """A portal that never answers a read does not hold the window back; its
    change signal is still followed."""
    portal = run.portal(1, answer=False)
    desktop = dark_style_desktop(run, compositor=False)
    window = desktop.window()
    wait_for("the program to ask the portal", lambda: portal.calls("ReadOne"))
    desktop.wait_log("get_status_snapshot -> ok", timeout=WINDOW_DEADLINE)
    wait_palette(run, window, "light", "dark-style-silent-portal")
    portal.set_color_scheme(1)
    wait_palette(run, window, "dark", "dark-style-silent-portal-dark")
    expect_quiet_about_the_portal(desktop)
    desktop.quit()


def dark_style_foreign_signals(run):
    """Changes of other settings, values of another type and a change sent to
    the program by someone other than the portal are ignored; the portal's own
    changes still count."""
    portal = run.portal(1)
    desktop = dark_style_desktop(run, compositor=False)
    window = desktop.window()
    wait_palette(run, window, "dark", "dark-style-before-foreign", never="light")
    for namespace, key, value in (
            ("org.gnome.desktop.interface", "color-scheme", "uint32 2"),
            ("org.gnome.desktop.interface", "color-scheme", "'prefer-light'"),
            (PORTAL_NAMESPACE, "accent-color", "uint32 2"),
            (PORTAL_NAMESPACE, "contrast", "uint32 0"),
            (PORTAL_NAMESPACE, "color-scheme", "'prefer-light'"),
            (PORTAL_NAMESPACE, "color-scheme", "int32 2"),
            (PORTAL_NAMESPACE, "color-scheme", "<<uint32 2>>")):
        portal.signal(namespace, key, value)
    # Sent to the program alone, which the bus delivers whatever the sender;
    # the program has one connection to the bus, the tray item's.
    program = desktop.doubles.events("item")[0]["sender"]
    bus = Bus()
    bus.conn.emit_signal(program, "/org/freedesktop/portal/desktop",
                         "org.freedesktop.portal.Settings", "SettingChanged",
                         GLib.Variant("(ssv)", (PORTAL_NAMESPACE, "color-scheme",
                                                GLib.Variant("u", 2))))
    bus.conn.flush_sync(None)
    expect_palette_kept(run, window, "dark", "dark-style-after-foreign")
    portal.set_color_scheme(2)
    wait_palette(run, window, "light", "dark-style-after-foreign-light")
    expect_quiet_about_the_portal(desktop)
    desktop.quit()


def choose_theme(page, window, label):
    """A click on the Settings area's theme option of that label."""
    def option():
        options = (page.reports("theme") or [[]])[-1]
        return next((o for o in options if o["label"] == label), None)
    box = wait_for(f"the theme option {label}", option, WINDOW_DEADLINE)["box"]
    x, y = (box["left"] + box["right"]) / 2, (box["top"] + box["bottom"]) / 2
    subprocess.run(["xdotool", "mousemove", "--window", window, str(int(x)), str(int(y)),
                    "click", "1"], check=True)


def dark_style_theme_forced(run):
    """The page's own theme setting keeps its meaning beside the desktop's
    style: "Light" stays light while the desktop is dark, "Dark" stays dark
    while it is not, and "System" follows it again."""
    expect(run.args.page_script, "this scenario needs --page-script (test-hooks build)")
    portal = run.portal(1)
    desktop = dark_style_desktop(run, compositor=False,
                                 env=dict(os.environ, LARKSPIRE_TEST_SCRIPT=run.args.page_script))
    window = desktop.window()
    page = Page(desktop)
    page.wait_pane("Overview")
    wait_palette(run, window, "dark", "dark-style-theme-system", never="light")
    page.choose(window, "Settings")
    page.wait_pane("Settings")
    choose_theme(page, window, "Light")
    wait_palette(run, window, "light", "dark-style-theme-light-desktop-dark")
    portal.set_color_scheme(0)
    expect_palette_kept(run, window, "light", "dark-style-theme-light-desktop-none")
    choose_theme(page, window, "Dark")
    wait_palette(run, window, "dark", "dark-style-theme-dark-desktop-none")
    portal.set_color_scheme(2)
    expect_palette_kept(run, window, "dark", "dark-style-theme-dark-desktop-light")
    choose_theme(page, window, "System")
    wait_palette(run, window, "light", "dark-style-theme-system-desktop-light")
    portal.set_color_scheme(1)
    wait_palette(run, window, "dark", "dark-style-theme-system-desktop-dark")
    desktop.quit()


SCENARIOS = (reduced_motion_live, reduced_motion_gnome, dark_style_followed, gnome_shell_dark_style,
             dark_style_version_1, dark_style_no_portal, dark_style_no_key,
             dark_style_silent_portal, dark_style_foreign_signals, dark_style_theme_forced)
