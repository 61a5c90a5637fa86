/*
 * Asks BlueZ over the system bus whether it can be reached, when it leaves, and which MTU a device
 * has. The MTU is searched for in a snapshot of BlueZ's whole object tree, fetched anew for each
 * question.
 */
#include "desktop/dbus/bluez.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QMap>

namespace quilm::desktop::bluez {
namespace {

using Interfaces = QMap<QString, QVariantMap>;
using Objects = QMap<QDBusObjectPath, Interfaces>;

constexpr int kAnswerLimitMs = 1000;
constexpr const char* kService = "org.bluez";

Objects managed_objects() {
    const auto call = QDBusMessage::createMethodCall(kService, "/", "org.freedesktop.DBus.ObjectManager",
                                                     "GetManagedObjects");
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, kAnswerLimitMs);
    // An error or a timeout comes back as a message with another signature and gives an empty
    // tree. The check also makes sure that there is a first argument to read.
    return reply.signature() == "a{oa{sa{sv}}}" ? qdbus_cast<Objects>(reply.arguments().front()) : Objects();
}

}  // namespace

std::optional<std::string> unreachable() {
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return "no system bus: " + bus.lastError().message().toStdString();
    }
    // The bus may start it when asked.
    const QDBusConnectionInterface& names = *bus.interface();
    if (!names.isServiceRegistered(kService) && !names.activatableServiceNames().value().contains(kService)) {
        return "BlueZ is not running";
    }
    return std::nullopt;
}

std::unique_ptr<QObject> on_leaving(std::function<void()> gone) {
    auto watcher = std::make_unique<QDBusServiceWatcher>(kService, QDBusConnection::systemBus(),
                                                         QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(watcher.get(), &QDBusServiceWatcher::serviceUnregistered, watcher.get(),
                     [gone = std::move(gone)] { gone(); });
    return watcher;
}

std::optional<std::uint16_t> mtu(const QString& address) {
    // Every characteristic of a device carries its MTU, and lies below it in the tree.
    const Objects objects = managed_objects();
    const auto lies_below_device = [&](const QString& path) {
        // Drops the last two parts of the path, the service and the characteristic:
        // "/org/bluez/hci0/dev_X/service0010/char0011" becomes "/org/bluez/hci0/dev_X".
        const QDBusObjectPath device(path.section('/', 0, -3));
        return objects.value(device).value("org.bluez.Device1").value("Address").toString() == address;
    };
    for (auto object = objects.begin(); object != objects.end(); ++object) {
        const QVariant value = object->value("org.bluez.GattCharacteristic1").value("MTU");
        // Objects that are not characteristics, or that carry no MTU, give an invalid value and
        // are passed over. The first match under the device decides.
        if (value.isValid() && lies_below_device(object.key().path())) {
            return value.value<std::uint16_t>();
        }
    }
    return std::nullopt;
}

}  // namespace quilm::desktop::bluez
