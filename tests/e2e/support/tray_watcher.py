#!/usr/bin/python3
"""Plays the desktop's tray host on the session bus, so that a program's tray icon shows itself there.

Orders come as JSON lines on standard input, and reports go to standard output.

  {"do": "read"}    {"report": "tray", "tooltip": "…", "menu": ["…", "-", …]}    ("-" is a separator)
                    {"report": "tray", "tooltip": null, "menu": null}        (no icon is shown)
  {"report": "ready"}
"""

import json
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"
INTROSPECTABLE = "org.freedesktop.DBus.Introspectable"

# Qt reads the properties only of an interface whose description lists them.
DESCRIPTION = f"""<node><interface name="{WATCHER}">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
</interface></node>"""


def report(kind, **fields):
    print(json.dumps({"report": kind, **fields}, ensure_ascii=False), flush=True)


def labels(layout):
    """The labels of a menu's entries, in order, with "-" for a separator."""
    _, _, children = layout
    entries = [entry for _, entry, _ in children if entry.get("visible", True)]
    return ["-" if entry.get("type") == "separator" else str(entry.get("label", "")) for entry in entries]


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.bus = bus
        self.items = []

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender):
        # An item names its bus name, or only its object path on the caller's connection.
        name, path = (sender, service) if service.startswith("/") else (service, "/StatusNotifierItem")
        self.items.append((name, path))
        self.StatusNotifierItemRegistered(f"{name}{path}")

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.method(INTROSPECTABLE, out_signature="s")
    def Introspect(self):
        return DESCRIPTION

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "RegisteredStatusNotifierItems": dbus.Array([f"{n}{p}" for n, p in self.items], signature="s"),
            "IsStatusNotifierHostRegistered": True,
            "ProtocolVersion": dbus.Int32(0),
        }

    def read(self):
        """Reports the newest icon; one whose program has ended is passed over."""
        for name, path in reversed(self.items):
            try:
                item = self.bus.get_object(name, path, introspect=False)
                tooltip = item.Get(ITEM, "ToolTip", dbus_interface=PROPERTIES)
                menu_path = item.Get(ITEM, "Menu", dbus_interface=PROPERTIES)
                menu = self.bus.get_object(name, menu_path, introspect=False)
                _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
            except dbus.DBusException:
                continue
            # The tool tip is (icon name, icon pictures, title, text).
            return report("tray", tooltip=str(tooltip[2] or tooltip[3]), menu=labels(layout))
        report("tray", tooltip=None, menu=None)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
    watcher = Watcher(bus)
    bus.request_name(WATCHER)
    loop = GLib.MainLoop()
    unread = bytearray()

    def read_orders(*_):
        more = os.read(sys.stdin.fileno(), 1 << 16)
        *lines, unread[:] = (unread + more).split(b"\n")
        for order in map(json.loads, lines):
            getattr(watcher, order.pop("do"))(**order)
        if not more:
            loop.quit()
        return bool(more)

    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, read_orders)
    report("ready")
    loop.run()


if __name__ == "__main__":
    main()
