#!/usr/bin/python3
"""A test double of the desktop's settings portal, for a test's private bus.

  portal_double.py --color-scheme N [--version 1|2] [--no-key] [--no-answer]
                   [--record FILE]

Owns org.freedesktop.portal.Desktop on the session bus and serves
org.freedesktop.portal.Settings at /org/freedesktop/portal/desktop, as
xdg-desktop-portal does, with one setting: org.freedesktop.appearance
color-scheme, a uint32 (0 no preference, 1 prefer dark, 2 prefer light; N
may be any uint32, to play a value the portal does not define).

  --version 2 (the default): property `version` 2; ReadAll, ReadOne (the
               value in one variant) and Read (the value wrapped in one more
               variant, as the deprecated method answers).
  --version 1: property `version` 1; ReadAll and Read only, so ReadOne is an
               unknown method (org.freedesktop.DBus.Error.UnknownMethod).
  --no-key:    the portal has no such setting until a "color-scheme" line
               gives it one: Read and ReadOne answer
               org.freedesktop.portal.Error.NotFound, ReadAll leaves it out.
  --no-answer: a hung portal: takes every Read and ReadOne and never answers
               them (ReadAll, the property and the signal still work).
  --record FILE: one JSON object per line for every call it serves, as
               {"event": "call", "method": M, "args": [...], "sender": UNIQUE}
               (a method its version lacks is refused before it is recorded).

Prints "ready" on standard output once it owns the name. Reads commands on
standard input, one a line, and prints a line once each is done:

  color-scheme N            sets the value (the key exists from then on) and
                            emits SettingChanged; prints "changed N".
  signal NAMESPACE KEY TEXT emits SettingChanged with those arguments and the
                            value TEXT in GVariant text form ("'dark'",
                            "uint32 1", or "<uint32 1>" for a value wrapped
                            once more), changing nothing it serves; prints
                            "signalled".

Ends on SIGTERM, SIGINT or the end of its standard input.

From a scenario, `Run.portal(color_scheme, version=2, key=True, answer=True)`
(e2e_support.py) starts it on the run's bus, waits for "ready" and gives a
Portal with set_color_scheme(n), signal(namespace, key, text), calls(method)
(the recorded calls) and stop().
"""
import argparse
import json
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.Settings"
NAMESPACE = "org.freedesktop.appearance"
KEY = "color-scheme"
NOT_FOUND = "org.freedesktop.portal.Error.NotFound"

READ_ONE_XML = """
    <method name='ReadOne'>
      <arg type='s' name='namespace' direction='in'/>
      <arg type='s' name='key' direction='in'/>
      <arg type='v' name='value' direction='out'/>
    </method>"""

SETTINGS_XML = """
<node>
  <interface name='org.freedesktop.portal.Settings'>
    <method name='ReadAll'>
      <arg type='as' name='namespaces' direction='in'/>
      <arg type='a{sa{sv}}' name='value' direction='out'/>
    </method>
    <method name='Read'>
      <arg type='s' name='namespace' direction='in'/>
      <arg type='s' name='key' direction='in'/>
      <arg type='v' name='value' direction='out'/>
    </method>READ_ONE
    <signal name='SettingChanged'>
      <arg type='s' name='namespace'/>
      <arg type='s' name='key'/>
      <arg type='v' name='value'/>
    </signal>
    <property name='version' type='u' access='read'/>
  </interface>
</node>"""


def namespace_matches(pattern, namespace):
    """ReadAll's patterns: a whole namespace, or a prefix ending in "*"."""
    if pattern.endswith("*"):
        return namespace.startswith(pattern[:-1])
    return pattern == namespace


class SettingsPortal:
    def __init__(self, args):
        self.version = args.version
        self.value = None if args.no_key else args.color_scheme
        self.record = open(args.record, "a", encoding="utf-8") if args.record else None
        self.answer = not args.no_answer
        self.held = []  # reads never answered, kept so that no reply is ever sent
        self.conn = None

    def write(self, event):
        if self.record:
            self.record.write(json.dumps(event) + "\n")
            self.record.flush()

    def settings(self):
        return {} if self.value is None else {NAMESPACE: {KEY: GLib.Variant("u", self.value)}}

    def on_call(self, _conn, sender, _path, _iface, method, params, invocation):
        args = params.unpack()
        self.write({"event": "call", "method": method, "args": list(args), "sender": sender})
        if method == "ReadAll":
            patterns = args[0] or [""]
            found = {ns: keys for ns, keys in self.settings().items()
                     if any(p == "" or namespace_matches(p, ns) for p in patterns)}
            invocation.return_value(GLib.Variant("(a{sa{sv}})", (found,)))
            return
        value = self.settings().get(args[0], {}).get(args[1])
        if not self.answer:
            self.held.append(invocation)
        elif value is None:
            invocation.return_dbus_error(NOT_FOUND, "Requested setting not found")
        elif method == "ReadOne":
            invocation.return_value(GLib.Variant("(v)", (value,)))
        else:  # Read: the value inside one more variant
            invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", value),)))

    def on_property(self, _conn, _sender, _path, _iface, name):
        return GLib.Variant("u", self.version) if name == "version" else None

    def emit(self, namespace, key, value):
        self.conn.emit_signal(None, PATH, INTERFACE, "SettingChanged",
                              GLib.Variant("(ssv)", (namespace, key, value)))
        self.conn.flush_sync(None)

    def command(self, line):
        words = line.split(None, 3)
        if len(words) == 2 and words[0] == "color-scheme":
            self.value = int(words[1])
            self.emit(NAMESPACE, KEY, GLib.Variant("u", self.value))
            return f"changed {self.value}"
        if len(words) == 4 and words[0] == "signal":
            value = GLib.Variant.parse(None, words[3], None, None)
            self.emit(words[1], words[2], value)
            return "signalled"
        return "unknown command: " + line

    def start(self):
        conn = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        xml = SETTINGS_XML.replace("READ_ONE", READ_ONE_XML if self.version >= 2 else "")
        info = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]
        conn.register_object(PATH, info, self.on_call, self.on_property, None)
        reply = conn.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "RequestName",
                               GLib.Variant("(su)", (NAME, 4)), GLib.VariantType("(u)"),
                               Gio.DBusCallFlags.NONE, 5000, None)
        if reply.unpack()[0] != 1:
            sys.exit("could not own " + NAME)
        self.conn = conn


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--color-scheme", type=int, required=True)
    parser.add_argument("--version", type=int, choices=(1, 2), default=2)
    parser.add_argument("--no-key", action="store_true")
    parser.add_argument("--no-answer", action="store_true")
    parser.add_argument("--record")
    args = parser.parse_args()
    loop = GLib.MainLoop()
    portal = SettingsPortal(args)
    portal.start()

    def on_stdin(channel, condition):
        line = channel.readline() if condition & GLib.IO_IN else ""
        if not line:
            loop.quit()
            return GLib.SOURCE_REMOVE
        if line.strip():
            print(portal.command(line.strip()), flush=True)
        return GLib.SOURCE_CONTINUE

    channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, on_stdin)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGINT, loop.quit)
    print("ready", flush=True)
    loop.run()


if __name__ == "__main__":
    main()
