/*
 * Runs the D-Bus toasts against a small notification server on the private session bus and
 * compares what the server was asked to do. Server and client share one thread, so a call is
 * answered only while comes_true runs the event loop. Toasts go in through the Notifier; user
 * actions start as signals from the server and come back through the Notifier's callback into a
 * list.
 */
#include "desktop/dbus/dbus_toasts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include "qt_test.h"
#include "toast/notifier.h"

namespace quilm::desktop {
namespace {

using testing::ElementsAre;
using toast::ToastKind;

constexpr auto kService = "org.freedesktop.Notifications";
constexpr auto kPath = "/org/freedesktop/Notifications";

// A notification server whose abilities the test chooses: none at hand has inline replies.
class Server final : public QDBusVirtualObject {
public:
    // The object is registered before the name, so whoever sees the service appear can already
    // call it.
    explicit Server(QStringList capabilities = {}) : capabilities_(std::move(capabilities)) {
        bus_.registerVirtualObject(kPath, this);
        bus_.registerService(kService);
    }

    // Giving the name back lets a test start another server, or go on with none.
    ~Server() override {
        bus_.unregisterService(kService);
        bus_.unregisterObject(kPath);
    }

    void announce(const char* signal, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createSignal(kPath, kService, signal);
        message.setArguments(arguments);
        bus_.send(message);
    }

    std::vector<std::string> story;
    QStringList actions;

private:
    QString introspect(const QString&) const override { return {}; }

    // Gets each call made to the path. Whatever is not one of the two members named here is taken
    // for Notify, whose arguments 1, 4 and 5 are the id to replace, the body and the actions.
    bool handleMessage(const QDBusMessage& call, const QDBusConnection&) override {
        const QVariantList arguments = call.arguments();
        if (call.member() == "GetCapabilities") {
            return bus_.send(call.createReply(capabilities_));
        }
        if (call.member() == "CloseNotification") {
            story.push_back("close " + arguments[0].toString().toStdString());
            return bus_.send(call.createReply());
        }
        const uint replaced = arguments[1].toUInt();
        // As the notification specification has it, a replaced toast keeps its id and 0 asks for a
        // new one. Ids start at 1 for each server, which the expected stories rely on.
        const uint id = replaced != 0 ? replaced : ++last_id_;
        story.push_back((replaced != 0 ? "replace " : "show ") + std::to_string(id) + " " +
                        arguments[4].toString().toStdString());
        actions = arguments[5].toStringList();
        return bus_.send(call.createReply(id));
    }

    // A connection of its own, so that the server is a separate peer on the bus. It is set up
    // before the constructor's body, which needs it.
    QDBusConnection bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "server");
    QStringList capabilities_;
    uint last_id_ = 0;
};

class Notifications : public test::QtTest {
protected:
    // Waits for the outcome, since the callback writes to a local variable. If none comes in time,
    // value() throws and the test ends there.
    bool show(const toast::Toast& toast) {
        std::optional<bool> outcome;
        notifier.show(toast, [&](bool shown) { outcome = shown; });
        EXPECT_TRUE(comes_true([&] { return outcome.has_value(); }));
        return outcome.value();
    }

    template <class Action>
    Action next_action() {
        EXPECT_TRUE(comes_true([&] { return !actions.empty(); }));
        // Empties the list, so the next call waits for a new action. It throws if the first action
        // is of another kind, so an unwanted one that came earlier fails the test.
        return std::get<Action>(std::exchange(actions, {}).at(0));
    }

    std::vector<toast::ToastAction> actions;
    // Declared before the notifier, which refers to it and so must be destroyed first.
    DbusToasts center;
    toast::Notifier notifier{center, "app",
                             [this](const toast::ToastAction& action) { actions.push_back(action); }};
};

TEST_F(Notifications, AreReplacedAndRemovedInOrderBeforeTheServerHasAnswered) {
    Server server;
    // The event loop does not run between these calls, so the second toast is asked for before the
    // id of the first is known. It must still replace toast 1, and the removals must still reach
    // the right ids.
    notifier.show({.body = "one", .peer = "1"});
    notifier.show({.body = "two", .peer = "1"});
    notifier.show({.kind = ToastKind::Missed, .peer = "1", .labels = {.missed = "missed"}});
    notifier.remove_texts({{"1"}});
    notifier.remove_ring();
    notifier.remove_missed();
    ASSERT_TRUE(comes_true([&] { return server.story.size() == 5; }));
    EXPECT_THAT(server.story,
                ElementsAre("show 1 one", "replace 1 two", "show 2 missed", "close 1", "close 2"));
}

TEST_F(Notifications, ABodyIsNeverTakenAsMarkup) {
    // Only a server that announces body-markup reads the body as markup, so only there is it
    // escaped; elsewhere the user would see the escapes.
    for (const auto& [capability, body] : {std::pair{"body-markup", "&lt;b&gt; &amp;"}, {"body", "<b> &"}}) {
        Server server({capability});
        ASSERT_TRUE(show({.body = "<b> &"}));
        EXPECT_THAT(server.story, ElementsAre(std::string("show 1 ") + body));
    }
}

TEST_F(Notifications, AReplyIsTypedInlineWhereTheServerCan) {
    Server server({"inline-reply"});
    ASSERT_TRUE(show({.peer = "+1"}));
    EXPECT_TRUE(server.actions.contains("inline-reply"));
    // Signals go to every listener on the bus, so an id that is not ours must be passed over. It
    // is sent first: had it been heard, next_action would return its text.
    server.announce("NotificationReplied", {7U, "to another program"});
    server.announce("NotificationReplied", {1U, "on my way"});
    const auto reply = next_action<toast::Reply>();
    EXPECT_EQ(reply.peer, "+1");
    EXPECT_EQ(reply.text, "on my way");
}

TEST_F(Notifications, ElsewhereReplyOpensTheConversation) {
    Server server;
    ASSERT_TRUE(show({.peer = "+1", .labels = {.reply = "Reply"}}));
    // The list alternates keys and labels, so the key to send stands just before the label
    // "Reply".
    server.announce("ActionInvoked", {1U, server.actions.value(server.actions.indexOf("Reply") - 1)});
    EXPECT_EQ(next_action<toast::OpenThread>().peer, "+1");
}

TEST_F(Notifications, ADismissedToastIsNeitherReplacedNorHeard) {
    Server server;
    ASSERT_TRUE(show({.body = "one", .peer = "1"}));
    ASSERT_TRUE(show({.kind = ToastKind::Missed}));
    server.announce("NotificationClosed", {1U, 2U});
    server.announce("ActionInvoked", {1U, "default"});
    // The click on the dismissed toast 1 was sent before this one, so OpenCalls arriving first
    // shows that it was ignored.
    server.announce("ActionInvoked", {2U, "default"});
    next_action<toast::OpenCalls>();
    ASSERT_TRUE(show({.body = "two", .peer = "1"}));
    // The peer's earlier toast is closed, so this is a new one with the next id and not a
    // replacement of 1.
    EXPECT_EQ(server.story.back(), "show 3 two");
}

TEST_F(Notifications, CountAsNotShownUntilThereIsAServer) {
    EXPECT_FALSE(show({.kind = ToastKind::Ring}));
    // The same notifier finds a server that starts later, with no new setup.
    const Server server;
    EXPECT_TRUE(show({.kind = ToastKind::Ring}));
}

}  // namespace
}  // namespace quilm::desktop
