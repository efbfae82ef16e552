#!/usr/bin/python3
"""A test tray host with a window of its own on a Wayland display, which
passes the focus on as a host does when its icon is clicked: on a click in
its window it asks the compositor for an activation token (GDK's launch
context: xdg_activation_v1 with the serial of that click and the surface
that has the keyboard focus), hands it to an item and calls the item.

Commands on stdin, one a line, each taken with "armed", then done at the
next click in the window and answered on stdout with "done" (or
"error: TEXT"):

  activate SERVICE        ProvideXdgActivationToken(token), Activate(0, 0)
  menu SERVICE ITEM       ProvideXdgActivationToken(token), then the menu's
                          Event(ITEM, "clicked")
  secondary SERVICE       ProvideXdgActivationToken(token),
                          SecondaryActivate(0, 0), then Activate(0, 0)
  plain SERVICE           Activate(0, 0) alone
  token                   prints "token TOKEN" (for a program's start)

and at once:

  present TOKEN           asks the compositor to activate this window with
                          TOKEN, and answers once the compositor has had the
                          request

Its window's app_id is "larkspire-test-host". It prints "ready" once shown.
"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gio, GLib, Gtk  # noqa: E402

APP_ID = "larkspire-test-host"
ITEM_PATH = "/StatusNotifierItem"
ITEM = "org.kde.StatusNotifierItem"
CALL_MS = 30000


def say(line):
    print(line, flush=True)


class Host:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.pending = []
        self.window = Gtk.Window(title="Larkspire test host")
        self.window.set_default_size(600, 400)
        self.window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK |
                               Gdk.EventMask.BUTTON_RELEASE_MASK)
        self.window.connect("button-release-event", self.on_click)
        self.window.connect("map-event", lambda *_: say("ready"))
        self.window.connect("destroy", Gtk.main_quit)
        self.window.show_all()
        GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()),
                          GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP,
                          self.on_command)

    def on_command(self, channel, condition):
        line = sys.stdin.readline()
        if not line:
            Gtk.main_quit()
            return False
        words = line.split()
        if words and words[0] == "present":
            self.present(words[1])
        elif words:
            self.pending.append(words)
            say("armed")
        return True

    def token(self):
        """A token for the click being handled, as a launcher asks for one."""
        context = Gdk.Display.get_default().get_app_launch_context()
        info = Gio.AppInfo.create_from_commandline("true", "larkspire-test-host",
                                                   Gio.AppInfoCreateFlags.NONE)
        return context.get_startup_notify_id(info, [])

    def call(self, service, path, iface, method, args):
        self.bus.call_sync(service, path, iface, method, args, None, Gio.DBusCallFlags.NONE,
                           CALL_MS, None)

    def item(self, service, method, args):
        self.call(service, ITEM_PATH, ITEM, method, args)

    def provide(self, service):
        # As hosts do, an item without the method is called all the same.
        try:
            self.item(service, "ProvideXdgActivationToken", GLib.Variant("(s)", (self.token(),)))
        except GLib.Error as error:
            print("the item took no token: " + error.message, file=sys.stderr, flush=True)

    def on_click(self, _widget, event):
        if event.button != 1 or not self.pending:
            return False
        words = self.pending.pop(0)
        try:
            self.run(words)
            say("done")
        except GLib.Error as error:
            say("error: " + error.message)
        return False

    def run(self, words):
        command, args = words[0], words[1:]
        at = GLib.Variant("(ii)", (0, 0))
        if command == "token":
            say("token " + self.token())
        elif command == "activate":
            self.provide(args[0])
            self.item(args[0], "Activate", at)
        elif command == "menu":
            self.provide(args[0])
            self.call(args[0], "/MenuBar", "com.canonical.dbusmenu", "Event",
                      GLib.Variant("(isvu)", (int(args[1]), "clicked", GLib.Variant("i", 0), 0)))
        elif command == "secondary":
            self.provide(args[0])
            self.item(args[0], "SecondaryActivate", at)
            self.item(args[0], "Activate", at)
        elif command == "plain":
            self.item(args[0], "Activate", at)

    def present(self, token):
        # On a shown window GTK sends xdg_activation_v1.activate with the id.
        self.window.set_startup_id(token)
        Gdk.Display.get_default().sync()
        say("done")


def main():
    # The window's app_id, read when the window is made.
    GLib.set_prgname(APP_ID)
    Host()
    Gtk.main()


if __name__ == "__main__":
    main()
