#pragma once

#include <utility>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace quilm::desktop::dbus {

// An interface of a service on the session bus. Unlike QDBusInterface it never waits for the service.
struct Endpoint {
    const char* service;
    const char* path;
    const char* interface;

    QDBusMessage request(const char* method, const QVariantList& arguments = {}) const {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return message;
    }

    void subscribe(const char* signal, QObject* receiver, const char* slot) const {
        QDBusConnection::sessionBus().connect(service, path, interface, signal, receiver, slot);
    }
};

// `on_reply` gets the reply or the error, later and only if `receiver` is still there.
template <class OnReply>
void call(const QDBusMessage& request, QObject* receiver, OnReply on_reply) {
    constexpr int kTimeoutMs = 5000;
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(request, kTimeoutMs), receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver,
                     [watcher, on_reply = std::move(on_reply)] {
                         watcher->deleteLater();
                         on_reply(watcher->reply());
                     });
}

}  // namespace quilm::desktop::dbus
