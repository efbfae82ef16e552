#!/usr/bin/python3
"""The listening side of the screen-reader scenario: what a screen reader hears
of the program over AT-SPI, as JSON lines on standard output.

  screen_reader.py

Started before the program, as a screen reader is: the web process tells its
events only to the listeners that were registered when it started.

Reads like a screen reader: once told which process to read, it waits for that
application's web document, walks the whole tree once and reads every name
(WebKit builds its accessible objects only when a client asks, and a screen
reader keeps the names it has read), and runs AT-SPI's own event loop, which
answers names from what it keeps. Then it writes one line per thing heard:

  {"event": "ready", "objects": N}                  the tree was walked
  {"event": "live", "text": T, "live": POLITENESS}   an element entered a live region
  {"event": "focus", "role": R, "name": N, "id": I} an object took the focus

Commands, one a line on standard input:

  read PID             the application of that process is the one read
  last-list-item ID    ->  {"event": "last-list-item", "found": F, "text": T}
      the text of the last list item (outside any other list item) under the
      element of that id, its inner elements' texts in place of their U+FFFC
      marks, read without scrolling it into view
  button-names TAG     ->  {"event": "button-names", "found": F, "names": [N, ...]}
      the names of the push buttons under the first element of that tag, in
      document order, each asked of the program afresh (WebKit tells no
      change of a name that follows its text, so a kept one may be old)
"""
import json
import os
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

EMBEDDED = "\ufffc"
# The roles that make an element a live region that speaks (status, log, alert).
LIVE_ROLES = ("status bar", "log", "alert")


def say(event, **fields):
    print(json.dumps(dict(event=event, **fields), ensure_ascii=False), flush=True)


def children(node):
    try:
        count = node.get_child_count()
    except GLib.Error:
        return []
    found = []
    for index in range(count):
        try:
            child = node.get_child_at_index(index)
        except GLib.Error:
            continue
        if child is not None:
            found.append(child)
    return found


def role_of(node):
    try:
        return node.get_role_name()
    except GLib.Error:
        return ""


def attributes_of(node):
    try:
        return dict(node.get_attributes() or {})
    except GLib.Error:
        return {}


def walk(node):
    """Every object under node, each name read once; gives their number."""
    seen = 1
    try:
        node.get_name()
    except GLib.Error:
        return seen
    for child in children(node):
        seen += walk(child)
    return seen


def text_of(node):
    """The node's text with each embedded element's own text in its place."""
    inner = children(node)
    try:
        interfaces = node.get_interfaces()
    except GLib.Error:
        return ""
    if "Text" not in interfaces:
        return " ".join(text_of(child) for child in inner)
    try:
        own = Atspi.Text.get_text(node, 0, -1)
    except GLib.Error:
        return ""
    parts, next_child = [], 0
    for char in own:
        if char == EMBEDDED and next_child < len(inner):
            parts.append(text_of(inner[next_child]))
            next_child += 1
        else:
            parts.append(char)
    return "".join(parts)


def find_by_id(node, wanted):
    if attributes_of(node).get("id") == wanted:
        return node
    for child in children(node):
        found = find_by_id(child, wanted)
        if found is not None:
            return found
    return None


def find_by_tag(node, wanted):
    if attributes_of(node).get("tag") == wanted:
        return node
    for child in children(node):
        found = find_by_tag(child, wanted)
        if found is not None:
            return found
    return None


def push_buttons(node):
    found = []
    for child in children(node):
        if role_of(child) == "push button":
            found.append(child)
        else:
            found.extend(push_buttons(child))
    return found


def fresh_name(node):
    try:
        node.clear_cache()
        return node.get_name()
    except GLib.Error:
        return None


def last_list_item(node):
    """The last list item under node in document order, not one inside another."""
    for child in reversed(children(node)):
        if role_of(child) == "list item":
            return child
        found = last_list_item(child)
        if found is not None:
            return found
    return None


class Listener:
    def __init__(self):
        self.process = None
        self.document = None
        self.pending = b""
        self.listener = Atspi.EventListener.new(self.heard)
        for kind in ("object:children-changed:add", "object:state-changed:focused"):
            self.listener.register(kind)
        GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, self.command)

    def look_for_document(self):
        desktop = Atspi.get_desktop(0)
        for application in children(desktop):
            try:
                if application.get_process_id() != self.process:
                    continue
            except GLib.Error:
                continue
            document = self.document_under(application)
            if document is not None and find_by_id(document, "lk-pane") is not None:
                self.document = document
                say("ready", objects=walk(application))
                return False
        return True

    def document_under(self, node):
        if role_of(node) == "document web":
            return node
        for child in children(node):
            found = self.document_under(child)
            if found is not None:
                return found
        return None

    def heard(self, event):
        if self.document is None:
            return
        try:
            source = event.source
            if event.type.startswith("object:children-changed:add"):
                # The role is kept from the walk; the attributes cost a call,
                # asked only of the regions that announce.
                if role_of(source) not in LIVE_ROLES:
                    return
                attributes = attributes_of(source)
                if "container-live" in attributes and isinstance(event.any_data, Atspi.Accessible):
                    say("live", text=text_of(event.any_data), live=attributes["container-live"])
            elif event.detail1 == 1:
                say("focus", role=role_of(source), name=source.get_name(),
                    id=attributes_of(source).get("id"))
        except GLib.Error as error:
            say("error", message=error.message)

    def command(self, fd, condition):
        chunk = os.read(fd, 4096) if condition & GLib.IO_IN else b""
        if not chunk:
            Atspi.event_quit()
            return False
        self.pending += chunk
        while b"\n" in self.pending:
            line, self.pending = self.pending.split(b"\n", 1)
            words = line.decode().split()
            if words[:1] == ["read"] and len(words) == 2 and self.process is None:
                self.process = int(words[1])
                GLib.timeout_add(200, self.look_for_document)
            elif words[:1] == ["last-list-item"] and len(words) == 2:
                root = find_by_id(self.document, words[1]) if self.document else None
                item = last_list_item(root) if root is not None else None
                say("last-list-item", found=item is not None,
                    text=text_of(item) if item is not None else "")
            elif words[:1] == ["button-names"] and len(words) == 2:
                root = find_by_tag(self.document, words[1]) if self.document else None
                say("button-names", found=root is not None,
                    names=[fresh_name(b) for b in push_buttons(root)] if root is not None else [])
        return True


def main():
    Atspi.init()
    listener = Listener()  # kept for as long as the loop runs
    Atspi.event_main()
    return 0 if listener.document is not None else 1


if __name__ == "__main__":
    sys.exit(main())
