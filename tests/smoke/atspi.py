#!/usr/bin/env python3
"""Drives a running Qt program through its accessibility interface (AT-SPI),
where no keyboard or pointer can reach it.

  atspi.py PID text              prints the text of the program's text area
  atspi.py PID select START END  selects that span of the text area's text
  atspi.py PID press NAME...     presses the item reached by the names, each
                                 one found under the one before it

Each waits up to 20 seconds for the program to show what is asked on the
accessibility bus, and exits with 1 when it does not.
"""
import sys
import time

import pyatspi

TEXT_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_DOCUMENT_TEXT)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def text_area(app):
    return pyatspi.findDescendant(
        app, lambda node: node is not None and node.getRole() in TEXT_ROLES)


def item(app, names):
    node = app
    for name in names:
        node = pyatspi.findDescendant(
            node, lambda child, name=name: child is not None and child.name == name,
            breadth_first=True)
        if node is None:
            return None
    return node


def wait_for(pid, find):
    """Calls find on the program's accessible root until it gives something.
    The program registers on the bus a moment after it starts, and its tree
    can change while it is walked, so failed look-ups are tried again."""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        try:
            app = application(pid)
            found = find(app) if app is not None else None
            if found is not None:
                return found
        except Exception:  # the tree changed under the walk: look again
            pass
        time.sleep(0.1)
    return None


def main(argv):
    command = argv[2] if len(argv) > 2 else None
    arity = {"text": 0, "select": 2}.get(command)
    if command != "press" and (arity is None or len(argv) != 3 + arity) \
            or command == "press" and len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    pid, arguments = int(argv[1]), argv[3:]
    if command in ("text", "select"):
        area = wait_for(pid, text_area)
        if area is None:
            print("no text area on the accessibility bus", file=sys.stderr)
            return 1
        text = area.queryText()
        if command == "text":
            sys.stdout.write(text.getText(0, text.characterCount))
        elif not text.setSelection(0, int(arguments[0]), int(arguments[1])):
            print("the text area refused the selection", file=sys.stderr)
            return 1
        return 0
    target = wait_for(pid, lambda app: item(app, arguments))
    if target is None:
        print("no item " + " > ".join(arguments) + " on the accessibility bus", file=sys.stderr)
        return 1
    action = target.queryAction()
    if action.nActions < 1:
        print(" > ".join(arguments) + " has no action to press", file=sys.stderr)
        return 1
    action.doAction(0)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
