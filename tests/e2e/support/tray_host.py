#!/usr/bin/python3
"""Plays a panel's notification area on the session bus: the watcher that tray icons register with, and a host
that reads them as a panel would.

Orders come as JSON lines on standard input, and reports go to standard output.

  {"do": "read"}                   {"report": "item", "item": null | {"tooltip", "icon", "menu"}}
  {"do": "click", "label": "…"}    {"report": "clicked", "label": "…"}
  {"report": "ready"}              {"report": "registered", "service": "…"}    {"report": "error", "why": "…"}

"icon" is the largest picture: its "width", "height" and the colour [r, g, b, a] of the "dot" at the top
right. Each entry of "menu" has the "id" by which the program knows it, a "label" without its mnemonic, and
"enabled", "separator" and "checked" (null for an entry that is not a check item).
"""

import os

import dbus
import dbus.mainloop.glib
import dbus.service

from orders import report, serve_orders

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"

# Qt reads the properties by their description, which dbus.service does not give.
DESCRIPTION = f"""<node><interface name="{WATCHER}">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface><interface name="{PROPERTIES}">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{{sv}}" direction="out"/></method>
</interface></node>"""


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.bus = bus
        self.items = []  # (service, path), the newest last
        bus.add_signal_receiver(
            self.owner_changed, "NameOwnerChanged", "org.freedesktop.DBus", "org.freedesktop.DBus"
        )

    def values(self):
        return {
            "RegisteredStatusNotifierItems": dbus.Array([s + p for s, p in self.items], signature="s"),
            "IsStatusNotifierHostRegistered": True,
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, name, sender):
        # Some name their object, some their service.
        service, path = (sender, name) if name.startswith("/") else (name, "/StatusNotifierItem")
        self.items.append((service, path))
        self.StatusNotifierItemRegistered(service + path)
        report("registered", service=service)

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, _name):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, _name):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, _name):
        pass

    @dbus.service.method("org.freedesktop.DBus.Introspectable", out_signature="s")
    def Introspect(self):
        return DESCRIPTION

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, _interface, name):
        return self.values()[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, _interface):
        return self.values()

    def owner_changed(self, name, _old, new):
        gone = [item for item in self.items if not new and name == item[0]]
        for service, path in gone:
            self.items.remove((service, path))
            self.StatusNotifierItemUnregistered(service + path)

    def newest(self):
        if not self.items:
            return None
        service, path = self.items[-1]
        return self.bus.get_object(service, path, introspect=False)

    def read(self):
        item = self.newest()
        if item is None:
            return report("item", item=None)
        properties = item.GetAll(ITEM, dbus_interface=PROPERTIES)
        _icon, _pictures, title, _text = properties["ToolTip"]
        report(
            "item",
            item={
                "tooltip": str(title),
                "icon": largest_picture(properties["IconPixmap"]),
                "menu": [{"id": number, **entry(props)} for number, props in self.menu_layout(item, properties)],
            },
        )

    def click(self, label):
        item = self.newest()
        properties = item.GetAll(ITEM, dbus_interface=PROPERTIES)
        for number, props in self.menu_layout(item, properties):
            if entry(props)["label"] == label:
                menu = self.bus.get_object(item.bus_name, properties["Menu"], introspect=False)
                menu.Event(number, "clicked", dbus.Int32(0), 0, signature="isvu", dbus_interface=MENU)
                return report("clicked", label=label)
        report("error", why=f"no entry {label!r}")

    def menu_layout(self, item, properties):
        menu = self.bus.get_object(item.bus_name, properties["Menu"], introspect=False)
        menu.AboutToShow(0, signature="i", dbus_interface=MENU)
        _revision, (_root, _props, children) = menu.GetLayout(0, -1, [], signature="iias", dbus_interface=MENU)
        return [(int(number), props) for number, props, _children in children]


def entry(props):
    toggle = props.get("toggle-type", "") == "checkmark"
    return {
        "label": str(props.get("label", "")).replace("__", "\0").replace("_", "").replace("\0", "_"),
        "enabled": bool(props.get("enabled", True)),
        "separator": props.get("type", "") == "separator",
        "checked": bool(props.get("toggle-state", 0) == 1) if toggle else None,
    }


def largest_picture(pictures):
    if not pictures:
        return None
    width, height, argb = max(pictures, key=lambda picture: picture[0])
    x, y = int(0.72 * width), int(0.28 * height)
    a, r, g, b = bytes(argb[(y * width + x) * 4 :][:4])
    return {"width": int(width), "height": int(height), "dot": [r, g, b, a]}


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
    watcher = Watcher(bus)
    bus.request_name(WATCHER)

    def obey(order):
        getattr(watcher, order.pop("do"))(**order)

    serve_orders(obey)


if __name__ == "__main__":
    main()
