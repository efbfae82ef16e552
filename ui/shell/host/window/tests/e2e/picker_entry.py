#!/usr/bin/python3
"""The location entry of the program's picker, read over the accessibility
bus (AT_SPI_BUS_ADDRESS) as the program's own user: an application answers
no other user but root, and not even root when it runs as another user.

One command a line on standard input, the title of a picker window; one JSON
line on standard output for each: {"text": TEXT} for that window's text
entry that is shown and has the keyboard focus, or {"text": null} while it
has none.
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def children(node):
    # Nothing here runs AT-SPI's event loop, which would keep its cache current.
    node.clear_cache()
    return [c for c in (node.get_child_at_index(i) for i in range(node.get_child_count()))
            if c is not None]


def focused_text(node):
    """The text object under node that is shown and has the focus, or None."""
    states = node.get_state_set()
    if not states.contains(Atspi.StateType.SHOWING):
        return None
    if states.contains(Atspi.StateType.FOCUSED) and node.get_role() == Atspi.Role.TEXT:
        return node
    return next((found for found in map(focused_text, children(node)) if found), None)


def entry_text(title):
    for app in children(Atspi.get_desktop(0)):
        for window in children(app):
            if window.get_name() == title:
                entry = focused_text(window)
                return Atspi.Text.get_text(entry, 0, -1) if entry else None
    return None


def main():
    Atspi.init()
    for line in sys.stdin:
        try:
            text = entry_text(line.rstrip("\n"))
        except GLib.Error:
            text = None  # a window or object that went away meanwhile
        print(json.dumps({"text": text}, ensure_ascii=False), flush=True)


if __name__ == "__main__":
    main()
