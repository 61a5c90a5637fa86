#!/usr/bin/python3
"""Plays org.bluez on a private system bus: one adapter, and the devices that it is told to advertise.

Orders come as JSON lines on standard input, and reports go to standard output. Bytes are hexadecimal.

  {"do": "advertise", "address": "…", "value": "…", "mtu": 185}    {"do": "vanish", "address": "…"}
  {"do": "notify", "address": "…", "on": "control" | "audio", "value": "…"}
  {"do": "drop", "address": "…"}    {"do": "refuse", "address": "…", "on": true}
  {"do": "power", "on": false}

  {"report": "ready" | "scanning" | "scan_stopped"}
  {"report": "connected" | "disconnected" | "refused", "address": "…"}
  {"report": "subscribed", "address": "…", "on": "control" | "audio"}
  {"report": "written", "address": "…", "on": "control" | "audio", "value": "…"}

With --no-adapter it has no adapter, and orders for one are refused with {"report": "error"}.
"""

import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

from orders import report, serve_orders

PROPERTIES = "org.freedesktop.DBus.Properties"
OBJECT_MANAGER = "org.freedesktop.DBus.ObjectManager"
ADAPTER = "org.bluez.Adapter1"
DEVICE = "org.bluez.Device1"
CHARACTERISTIC = "org.bluez.GattCharacteristic1"

PHONE_SERVICE = "7e1a0001-5b8f-4c2a-9d3e-2f6a1b0c9d01"
CHARACTERISTICS = {
    "control": ("7e1a0002-5b8f-4c2a-9d3e-2f6a1b0c9d01", ["write", "notify"]),
    "audio": ("7e1a0003-5b8f-4c2a-9d3e-2f6a1b0c9d01", ["write-without-response", "notify"]),
}
CLIENT_CONFIGURATION = "00002902-0000-1000-8000-00805f9b34fb"
ADVERT_COMPANY = 0xFFFF
ATT_HEADER_SIZE = 3
ADVERT_INTERVAL_MS = 200


def refusal(name):
    return dbus.DBusException(name, name=f"org.bluez.Error.{name}")


class Root(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/")
        self.objects = {}

    @dbus.service.method(OBJECT_MANAGER, out_signature="a{oa{sa{sv}}}")
    def GetManagedObjects(self):
        return {path: {item.interface: item.values} for path, item in self.objects.items()}

    @dbus.service.signal(OBJECT_MANAGER, signature="oa{sa{sv}}")
    def InterfacesAdded(self, path, interfaces):
        pass

    @dbus.service.signal(OBJECT_MANAGER, signature="oas")
    def InterfacesRemoved(self, path, interfaces):
        pass


class Managed(dbus.service.Object):
    """An object with one interface and its properties, and the objects below it."""

    def __init__(self, root, path, interface, **values):
        super().__init__(root.connection, path)
        self.root, self.path, self.interface, self.values = root, dbus.ObjectPath(path), interface, values
        self.below = []
        root.objects[path] = self
        root.InterfacesAdded(path, {interface: values})

    def add(self, child):
        self.below.append(child)
        return child

    def remove(self):
        for child in reversed(self.below):
            child.remove()
        del self.root.objects[self.path]
        self.root.InterfacesRemoved(self.path, [self.interface])
        self.remove_from_connection()

    def change(self, **values):
        self.values.update(values)
        self.PropertiesChanged(self.interface, values, [])

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if name not in self.values:
            raise refusal("InvalidArguments")
        return self.values[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.values

    @dbus.service.signal(PROPERTIES, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    @dbus.service.method("org.freedesktop.DBus.Introspectable", out_signature="s")
    def Introspect(self):
        return f'<node><interface name="{self.interface}"/></node>'


class Characteristic(Managed):
    def __init__(self, device, service, number, role, mtu):
        uuid, flags = CHARACTERISTICS[role]
        super().__init__(service.root, f"{service.path}/char{number:04x}", CHARACTERISTIC, UUID=uuid,
                         Service=service.path, Flags=flags, Notifying=False, MTU=dbus.UInt16(mtu),
                         Value=dbus.ByteArray(b""))
        self.add(Managed(self.root, f"{self.path}/desc{number + 2:04x}", "org.bluez.GattDescriptor1",
                         UUID=CLIENT_CONFIGURATION, Characteristic=self.path, Value=dbus.ByteArray(b"\0\0")))
        self.device, self.role = device, role

    @dbus.service.method(CHARACTERISTIC, in_signature="aya{sv}", byte_arrays=True)
    def WriteValue(self, value, options):
        if not self.device.values["Connected"]:
            raise refusal("NotConnected")
        if len(value) > self.values["MTU"] - ATT_HEADER_SIZE:
            raise refusal("InvalidValueLength")
        report("written", address=self.device.address, on=self.role, value=bytes(value).hex())

    @dbus.service.method(CHARACTERISTIC)
    def StartNotify(self):
        if not self.device.values["Connected"]:
            raise refusal("NotConnected")
        self.change(Notifying=True)
        report("subscribed", address=self.device.address, on=self.role)

    @dbus.service.method(CHARACTERISTIC)
    def StopNotify(self):
        self.change(Notifying=False)

    def notify(self, value):
        if self.values["Notifying"]:
            self.change(Value=dbus.ByteArray(value))


class Device(Managed):
    def __init__(self, adapter, address, value, mtu):
        super().__init__(adapter.root, f"{adapter.path}/dev_{address.replace(':', '_')}", DEVICE,
                         Address=address, Alias="Phone", Adapter=adapter.path, UUIDs=[PHONE_SERVICE],
                         Paired=False, Connected=False, ServicesResolved=False, RSSI=dbus.Int16(-50),
                         ManufacturerData=self.manufacturer_data(value))
        service = self.add(Managed(self.root, f"{self.path}/service0010", "org.bluez.GattService1",
                                   UUID=PHONE_SERVICE, Device=self.path, Primary=True))
        self.characteristics = {role: service.add(Characteristic(self, service, 0x11 + 3 * index, role, mtu))
                                for index, role in enumerate(CHARACTERISTICS)}
        self.adapter, self.address, self.refusing = adapter, address, False

    @staticmethod
    def manufacturer_data(value):
        return dbus.Dictionary({ADVERT_COMPANY: dbus.ByteArray(value)}, signature="qv")

    @dbus.service.method(DEVICE)
    def Connect(self):
        if not self.adapter.values["Powered"]:
            raise refusal("NotReady")
        if self.refusing:
            report("refused", address=self.address)
            raise refusal("Failed")
        if not self.values["Connected"]:
            report("connected", address=self.address)
            self.change(Connected=True)
            self.change(ServicesResolved=True)

    @dbus.service.method(DEVICE)
    def Disconnect(self):
        if self.values["Connected"]:
            for characteristic in self.characteristics.values():
                characteristic.values["Notifying"] = False
            self.change(ServicesResolved=False, Connected=False)
            report("disconnected", address=self.address)


class Adapter(Managed):
    def __init__(self, root):
        super().__init__(root, "/org/bluez/hci0", ADAPTER, Address="00:11:22:33:44:55", Name="computer",
                         Alias="computer", Powered=True, Discoverable=False, Discovering=False)
        self.devices = {}
        GLib.timeout_add(ADVERT_INTERVAL_MS, self.hear_adverts)

    @dbus.service.method(ADAPTER, in_signature="a{sv}")
    def SetDiscoveryFilter(self, properties):
        pass

    @dbus.service.method(ADAPTER)
    def StartDiscovery(self):
        if not self.values["Powered"]:
            raise refusal("NotReady")
        self.change(Discovering=True)
        report("scanning")

    @dbus.service.method(ADAPTER)
    def StopDiscovery(self):
        if not self.values["Discovering"]:
            raise refusal("Failed")
        self.change(Discovering=False)
        report("scan_stopped")

    def hear_adverts(self):
        for device in self.devices.values() if self.values["Discovering"] else ():
            device.change(RSSI=dbus.Int16(-101 - device.values["RSSI"]))
        return True

    def advertise(self, address, value, mtu):
        if address in self.devices:
            self.devices[address].change(ManufacturerData=Device.manufacturer_data(bytes.fromhex(value)))
        else:
            self.devices[address] = Device(self, address, bytes.fromhex(value), mtu)

    def vanish(self, address):
        self.drop(address)
        self.devices.pop(address).remove()

    def notify(self, address, on, value):
        self.devices[address].characteristics[on].notify(bytes.fromhex(value))

    def drop(self, address):
        self.devices[address].Disconnect()

    def refuse(self, address, on):
        self.devices[address].refusing = on

    def power(self, on):
        for address in self.devices:
            self.drop(address)
        self.change(Powered=on, Discovering=False)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(os.environ["DBUS_SYSTEM_BUS_ADDRESS"])
    root = Root(bus)
    adapter = None if "--no-adapter" in sys.argv[1:] else Adapter(root)
    bus.request_name("org.bluez")

    def obey(order):
        if adapter is None:
            report("error", why="there is no adapter")
        else:
            getattr(adapter, order.pop("do"))(**order)

    serve_orders(obey)


if __name__ == "__main__":
    main()
