#!/usr/bin/python3
"""A desktop portal's file chooser for tst_portal_dialogs, on the session bus.

    fake_portal.py RECORD ANSWER

Takes the name org.freedesktop.portal.Desktop, prints "ready" once it has
it, and answers every OpenFile and SaveFile request with ANSWER (a file URI,
or "cancel"). What each request asked for (method, title, file types,
folder, name) is written to RECORD as JSON.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DESKTOP = "/org/freedesktop/portal/desktop"


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass


class FileChooser(dbus.service.Object):
    def __init__(self, bus, record, answer):
        super().__init__(bus, DESKTOP)
        self.bus, self.record, self.answer = bus, record, answer

    def request(self, method, parent, title, options, sender):
        with open(self.record, "w") as out:
            json.dump({
                "method": method,
                "title": str(title),
                "filters": [[str(label), [[int(kind), str(glob)] for kind, glob in patterns]]
                            for label, patterns in options.get("filters", [])],
                "current_filter": str(options["current_filter"][0]) if "current_filter" in options else "",
                "current_folder": bytes(options.get("current_folder", [])).rstrip(b"\0").decode(),
                "current_name": str(options.get("current_name", "")),
            }, out)
        path = "%s/request/%s/%s" % (DESKTOP, sender[1:].replace(".", "_"), options["handle_token"])
        request = Request(self.bus, path)

        # Answered once the call has returned, as a portal answers when the
        # user closes its dialog.
        def respond():
            if self.answer == "cancel":
                request.Response(dbus.UInt32(1), dbus.Dictionary({}, signature="sv"))
            else:
                request.Response(dbus.UInt32(0), dbus.Dictionary(
                    {"uris": dbus.Array([self.answer], signature="s")}, signature="sv"))
            return False
        GLib.idle_add(respond)
        return dbus.ObjectPath(path)

    @dbus.service.method("org.freedesktop.portal.FileChooser", in_signature="ssa{sv}", out_signature="o",
                         sender_keyword="sender")
    def OpenFile(self, parent, title, options, sender=None):
        return self.request("OpenFile", parent, title, options, sender)

    @dbus.service.method("org.freedesktop.portal.FileChooser", in_signature="ssa{sv}", out_signature="o",
                         sender_keyword="sender")
    def SaveFile(self, parent, title, options, sender=None):
        return self.request("SaveFile", parent, title, options, sender)


def main():
    record, answer = sys.argv[1], sys.argv[2]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    chooser = FileChooser(bus, record, answer)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, chooser


if __name__ == "__main__":
    main()
