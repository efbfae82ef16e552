#!/usr/bin/python3
"""Test doubles of the desktop's tray host and notification service.

Claims org.kde.StatusNotifierWatcher and/or org.freedesktop.Notifications on
the session bus and writes one JSON object per line to the record file for
every item that registers and every notification shown:

  {"event": "ready"}
  {"event": "item", "service": NAME, "sender": UNIQUE}
  {"event": "item-signal", "name": SIGNAL, "args": [...]}   (what a host hears
                                                             from an item)
  {"event": "notify", "app": ..., "icon": ..., "summary": ..., "body": ...,
   "hints": {...}, "image": {"width": ..., "height": ..., "rowstride": ...,
   "alpha": ..., "bits": ..., "channels": ..., "bytes": ...} or null}
  {"event": "capabilities"}
  {"event": "host-read", "value": ..., "read": N} (IsStatusNotifierHostRegistered
                                                  read, numbered from 0)
  {"event": "host-read-taken", "read": N} (the reader has taken that answer: it
                                          answered a call sent after it)

--refuse-notifications answers every Notify with a D-Bus error.
--hang-notifications takes every Notify and never answers it (a hung server).
--no-markup leaves "body-markup" out of the capabilities.
--no-host is a watcher with no host: it takes items but shows none of them
(IsStatusNotifierHostRegistered false, no item listed) until SIGUSR1, when a
host registers (StatusNotifierHostRegistered).
"""
import argparse
import json
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER_XML = """
<node>
  <interface name='org.kde.StatusNotifierWatcher'>
    <method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>
    <method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>
    <property name='RegisteredStatusNotifierItems' type='as' access='read'/>
    <property name='IsStatusNotifierHostRegistered' type='b' access='read'/>
    <property name='ProtocolVersion' type='i' access='read'/>
    <signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>
    <signal name='StatusNotifierItemUnregistered'><arg type='s'/></signal>
    <signal name='StatusNotifierHostRegistered'/>
    <signal name='StatusNotifierHostUnregistered'/>
  </interface>
</node>"""

NOTIFY_XML = """
<node>
  <interface name='org.freedesktop.Notifications'>
    <method name='GetCapabilities'><arg type='as' direction='out'/></method>
    <method name='Notify'>
      <arg type='s' direction='in'/><arg type='u' direction='in'/>
      <arg type='s' direction='in'/><arg type='s' direction='in'/>
      <arg type='s' direction='in'/><arg type='as' direction='in'/>
      <arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>
      <arg type='u' direction='out'/>
    </method>
    <method name='CloseNotification'><arg type='u' direction='in'/></method>
    <method name='GetServerInformation'>
      <arg type='s' direction='out'/><arg type='s' direction='out'/>
      <arg type='s' direction='out'/><arg type='s' direction='out'/>
    </method>
    <signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>
    <signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>
  </interface>
</node>"""


class Doubles:
    def __init__(self, args):
        self.args = args
        self.record = open(args.record, "a", encoding="utf-8")
        self.items = []
        self.next_id = 1
        self.held = []  # unanswered calls, kept so that no reply is ever sent
        self.host = not args.no_host
        self.reads = 0

    def write(self, event):
        self.record.write(json.dumps(event) + "\n")
        self.record.flush()

    def watcher_call(self, conn, sender, path, iface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            service = params.unpack()[0]
            self.items.append(service)
            self.write({"event": "item", "service": service, "sender": sender})
            # A host follows the item's changes through its signals.
            conn.signal_subscribe(sender, "org.kde.StatusNotifierItem", None, None, None,
                                  Gio.DBusSignalFlags.NONE, self.item_signal)
            if self.host:
                conn.emit_signal(None, path, iface, "StatusNotifierItemRegistered",
                                 GLib.Variant("(s)", (service,)))
        invocation.return_value(None)

    def item_signal(self, _conn, _sender, _path, _iface, name, params):
        self.write({"event": "item-signal", "name": name, "args": list(params.unpack())})

    def watcher_property(self, conn, sender, path, iface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", self.items if self.host else [])
        if name == "IsStatusNotifierHostRegistered":
            self.write({"event": "host-read", "value": self.host, "read": self.reads})
            # Called once this getter has returned: its call goes out after the answer.
            GLib.idle_add(self.follow_answer, conn, sender, self.reads)
            self.reads += 1
            return GLib.Variant("b", self.host)
        return GLib.Variant("i", 0)

    def follow_answer(self, conn, reader, read):
        """Calls the reader's item after an answer: the bus keeps the order of
        one connection's messages, and the reader's main loop takes the answer
        before the call, so the call's reply says the answer is taken."""
        def answered(_conn, result):
            try:
                conn.call_finish(result)
            except GLib.Error:
                return  # the reader went away, or has no item
            self.write({"event": "host-read-taken", "read": read})
        conn.call(reader, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                  GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "Id")), None,
                  Gio.DBusCallFlags.NONE, -1, None, answered)
        return GLib.SOURCE_REMOVE

    def host_registers(self):
        if not self.host and self.args.watcher:
            self.host = True
            self.conn.emit_signal(None, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  "StatusNotifierHostRegistered", None)
            self.write({"event": "host"})
        return GLib.SOURCE_CONTINUE

    def notify_call(self, conn, sender, path, iface, method, params, invocation):
        if method == "GetCapabilities":
            self.write({"event": "capabilities"})
            caps = ["body"] if self.args.no_markup else ["body", "body-markup"]
            invocation.return_value(GLib.Variant("(as)", (caps,)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("test-notifications", "test", "1", "1.2")))
        elif method == "Notify":
            app, _replaces, icon, summary, body, actions, hints, _timeout = params.unpack()
            event = {"event": "notify", "app": app, "icon": icon, "summary": summary,
                     "body": body, "actions": actions,
                     "hints": {k: v for k, v in hints.items() if isinstance(v, (str, int, bool))},
                     "image": None}
            if "image-data" in hints:
                width, height, rowstride, alpha, bits, channels, data = hints["image-data"]
                event["image"] = {"width": width, "height": height, "rowstride": rowstride,
                                  "alpha": alpha, "bits": bits, "channels": channels,
                                  "bytes": len(data)}
            self.write(event)
            if self.args.refuse_notifications:
                invocation.return_dbus_error("org.freedesktop.Notifications.Refused",
                                             "notifications are switched off")
                return
            if self.args.hang_notifications:
                self.held.append(invocation)
                return
            invocation.return_value(GLib.Variant("(u)", (self.next_id,)))
            self.next_id += 1
        else:
            invocation.return_value(None)

    def export(self, conn, xml, path, call, prop):
        info = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]
        conn.register_object(path, info, call, prop, None)

    def own(self, conn, name):
        reply = conn.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "RequestName",
                               GLib.Variant("(su)", (name, 4)), GLib.VariantType("(u)"),
                               Gio.DBusCallFlags.NONE, 5000, None)
        if reply.unpack()[0] != 1:
            sys.exit("could not own " + name)

    def start(self):
        conn = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        if self.args.watcher:
            self.export(conn, WATCHER_XML, "/StatusNotifierWatcher", self.watcher_call,
                        self.watcher_property)
            self.own(conn, "org.kde.StatusNotifierWatcher")
        if self.args.notifications:
            self.export(conn, NOTIFY_XML, "/org/freedesktop/Notifications", self.notify_call,
                        None)
            self.own(conn, "org.freedesktop.Notifications")
        self.conn = conn
        self.write({"event": "ready"})


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--record", required=True)
    parser.add_argument("--no-watcher", dest="watcher", action="store_false")
    parser.add_argument("--no-notifications", dest="notifications", action="store_false")
    parser.add_argument("--refuse-notifications", action="store_true")
    parser.add_argument("--hang-notifications", action="store_true")
    parser.add_argument("--no-markup", action="store_true")
    parser.add_argument("--no-host", action="store_true")
    args = parser.parse_args()
    loop = GLib.MainLoop()
    doubles = Doubles(args)
    doubles.start()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGINT, loop.quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, doubles.host_registers)
    loop.run()


if __name__ == "__main__":
    main()
