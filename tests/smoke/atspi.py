#!/usr/bin/env python3
"""Drives a running Qt program through its accessibility interface (AT-SPI),
where no keyboard or pointer can reach it.

  atspi.py PID text              prints the text of the program's text area
  atspi.py PID select START END  selects that span of the text area's text
  atspi.py PID hear-select START END
                                 selects that span and waits for the text
                                 area to tell of it (text-selection-changed)
  atspi.py PID insert AT TEXT    inserts the text there, as a dictation tool
                                 does, through the editable text interface
  atspi.py PID press NAME...     presses the item reached by the names, each
                                 one found under the one before it
  atspi.py PID message           prints the text of the message box the
                                 program shows

Each waits up to 20 seconds for the program to show what is asked on the
accessibility bus, and exits with 1 when it does not.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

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


def message_text(app):
    box = pyatspi.findDescendant(
        app, lambda node: node is not None and node.getRole() == pyatspi.ROLE_ALERT,
        breadth_first=True)
    if box is None:
        return None
    labels = pyatspi.findAllDescendants(
        box, lambda node: node is not None and node.getRole() == pyatspi.ROLE_LABEL and node.name)
    return "\n".join(label.name for label in labels) or None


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


def hear_selection(text, start, end):
    """Selects the span while listening for the text area's
    text-selection-changed event; True once the event came and the span is
    selected. The program learns of a new listener a moment after it
    registers, so until the event comes the span is selected anew, from a
    bare caret at its start."""
    heard = []

    def listen(event):
        if event.source is not None and event.source.getRole() in TEXT_ROLES:
            heard.append(event)

    pyatspi.Registry.registerEventListener(listen, "object:text-selection-changed")
    context = GLib.MainContext.default()
    deadline = time.monotonic() + 20
    while not heard and time.monotonic() < deadline:
        text.setSelection(0, start, start)
        text.setSelection(0, start, end)
        retry = time.monotonic() + 1
        while not heard and time.monotonic() < retry:
            if not context.iteration(False):
                time.sleep(0.02)
    pyatspi.Registry.deregisterEventListener(listen, "object:text-selection-changed")
    return bool(heard) and tuple(text.getSelection(0)) == (start, end)


def use_text_area(area, command, arguments):
    text = area.queryText()
    if command == "text":
        sys.stdout.write(text.getText(0, text.characterCount))
    elif command == "select":
        if not text.setSelection(0, int(arguments[0]), int(arguments[1])):
            print("the text area refused the selection", file=sys.stderr)
            return 1
    elif command == "hear-select":
        if not hear_selection(text, int(arguments[0]), int(arguments[1])):
            print("the text area did not tell of the new selection", file=sys.stderr)
            return 1
    else:
        inserted = arguments[1]
        area.queryEditableText().insertText(int(arguments[0]), inserted, len(inserted))
    return 0


def main(argv):
    command = argv[2] if len(argv) > 2 else None
    arity = {"text": 0, "select": 2, "hear-select": 2, "insert": 2, "message": 0}.get(command)
    if command != "press" and (arity is None or len(argv) != 3 + arity) \
            or command == "press" and len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    pid, arguments = int(argv[1]), argv[3:]
    if command == "message":
        text = wait_for(pid, message_text)
        if text is None:
            print("no message box on the accessibility bus", file=sys.stderr)
            return 1
        print(text)
        return 0
    if command != "press":
        area = wait_for(pid, text_area)
        if area is None:
            print("no text area on the accessibility bus", file=sys.stderr)
            return 1
        return use_text_area(area, command, arguments)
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
