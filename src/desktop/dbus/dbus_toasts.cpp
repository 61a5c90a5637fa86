/*
 * Shows toasts through the desktop's notification server and leads the user's answers back to
 * their callbacks. Showing and removing are steps in a queue. Showing takes two round trips, one
 * for the server's capabilities and one for the toast itself, and `awaiting_server_` holds the
 * later steps back until both are over; a removal asked for meanwhile thus finds the toast with
 * its id. `shown_` ties each slot to that id, for replacing, closing and recognising toasts. The
 * server's signals are handled as they come, outside the queue.
 */
#include "desktop/dbus/dbus_toasts.h"

#include <utility>

#include <QDBusReply>

#include "desktop/convert.h"
#include "desktop/dbus/call.h"
#include "shell/product.h"

namespace quilm::desktop {
namespace {

constexpr dbus::Endpoint kServer{"org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                 "org.freedesktop.Notifications"};

// The two action keys that servers know. Every other button's key is its arguments.
constexpr auto kClickKey = "default";
constexpr auto kInlineReplyKey = "inline-reply";

constexpr int kUsualExpiry = -1;
constexpr int kNeverExpires = 0;
constexpr uchar kCritical = 2;

// The list is flat, a key followed by its label, and begins with the pair for a click on the toast
// itself. With one reply button it holds four strings, the third being "inline-reply", or the
// button's arguments when the server has no inline replies.
QStringList actions_of(const ToastDocument& toast, bool inline_replies) {
    QStringList actions{kClickKey, to_qt(product::kName)};
    for (const ToastDocument::Button& button : toast.buttons) {
        actions << (button.sends_reply && inline_replies ? kInlineReplyKey : button.arguments)
                << button.label;
    }
    return actions;
}

QVariantMap hints_of(const ToastDocument& toast, const QString& app_id) {
    QVariantMap hints{{"desktop-entry", app_id}};
    if (toast.silent) {
        hints["suppress-sound"] = true;
    } else {
        hints["sound-name"] = toast.incoming_call ? "phone-incoming-call" : "message-new-instant";
    }
    if (toast.incoming_call) {
        // The server expects a byte here. The constant's type, uchar, is what makes Qt send one;
        // an int would go out as another D-Bus type.
        hints["urgency"] = QVariant::fromValue(kCritical);
    }
    if (!toast.reply_hint.isEmpty()) {
        hints["x-kde-reply-placeholder-text"] = toast.reply_hint;
    }
    return hints;
}

tl::unexpected<std::string> failure(const QDBusError& error) {
    return fail(error.message().toStdString());
}

}  // namespace

DbusToasts::DbusToasts()
    : server_(kServer.service, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForOwnerChange) {
    kServer.subscribe("ActionInvoked", this, SLOT(on_action(uint, QString)));
    kServer.subscribe("NotificationReplied", this, SLOT(on_reply(uint, QString)));
    // The signal carries a reason as well, which the slot leaves out by taking fewer arguments.
    kServer.subscribe("NotificationClosed", this, SLOT(on_closed(uint)));
    // The next server will give our ids to other programs' notifications.
    connect(&server_, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { shown_.clear(); });
}

DbusToasts::~DbusToasts() {
    // Goes past the queue, whose waiting steps are dropped with this object.
    close_if([](const toast::Slot&) { return true; });
}

void DbusToasts::show(toast::Notification notification, Done done) {
    auto document = ToastDocument::read(notification.xml);
    if (!document) {
        // A document that cannot be read does not enter the queue, so `done` runs before `show`
        // returns, ahead of toasts that are still waiting.
        done(fail(document.error()));
        return;
    }
    in_turn([this, entry = Entry{std::move(notification), std::move(*document)}, done = std::move(done)] {
        // From here each way out has to go through `finish_showing`, or the queue would stand
        // still. A call gives up after 5 seconds, so a silent server holds the others up for at
        // most 10 seconds a toast.
        awaiting_server_ = true;
        dbus::call(kServer.request("GetCapabilities"), this,
                   [this, entry, done](const QDBusReply<QStringList>& capabilities) {
                       if (capabilities.isValid()) {
                           notify(entry, capabilities, done);
                       } else {
                           finish_showing(done, failure(capabilities.error()));
                       }
                   });
    });
}

void DbusToasts::remove(const toast::Slot& slot) {
    in_turn([this, slot] { close_if([&](const toast::Slot& each) { return each == slot; }); });
}

void DbusToasts::remove_group(const std::string& group) {
    in_turn([this, group] { close_if([&](const toast::Slot& each) { return each.group == group; }); });
}

void DbusToasts::in_turn(std::function<void()> step) {
    steps_.push_back(std::move(step));
    take_turns();
}

void DbusToasts::take_turns() {
    // Removals run one after another, while showing sets the flag and so ends the loop, until
    // `finish_showing` takes it up again. The step is taken out before it runs, because it may
    // lead back into this method.
    while (!awaiting_server_ && !steps_.empty()) {
        const auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
    }
}

void DbusToasts::notify(Entry entry, const QStringList& capabilities, const Done& done) {
    const ToastDocument& toast = entry.document;
    const QString app_id = to_qt(entry.notification.aumid);
    const auto replaced = shown_.find(entry.notification.slot);
    // Id 0 asks for a new notification; the id of a toast still shown in the slot has the server
    // replace that one. The body is escaped only for servers that read markup, as the others would
    // show the escapes.
    const QVariantList arguments{
        to_qt(product::kName),
        replaced != shown_.end() ? replaced->second.id : 0U,
        app_id,  // the icon's name
        toast.title,
        capabilities.contains("body-markup") ? toast.body.toHtmlEscaped() : toast.body,
        actions_of(toast, capabilities.contains(kInlineReplyKey)),
        hints_of(toast, app_id),
        toast.incoming_call ? kNeverExpires : kUsualExpiry,
    };
    // The arguments have to be complete by now: `entry` is moved into the handler, and `toast`
    // refers into it.
    dbus::call(kServer.request("Notify", arguments), this,
               [this, entry = std::move(entry), done](const QDBusReply<uint>& id) {
                   if (!id.isValid()) {
                       finish_showing(done, failure(id.error()));
                       return;
                   }
                   // Recorded only once the server has given an id. An earlier entry for the slot
                   // is overwritten, and its callback goes with it.
                   shown_[entry.notification.slot] = {entry.notification, entry.document, id};
                   finish_showing(done, {});
               });
}

void DbusToasts::finish_showing(const Done& done, const Result<void>& outcome) {
    // Cleared before `done` is called, which may itself show or remove a toast; that step joins
    // the end of the queue.
    awaiting_server_ = false;
    done(outcome);
    take_turns();
}

void DbusToasts::close_if(const std::function<bool(const toast::Slot&)>& unwanted) {
    for (auto each = shown_.begin(); each != shown_.end();) {
        if (unwanted(each->first)) {
            // Sent without waiting for an answer. The entry goes at once, so the server's later
            // word that the toast has closed finds nothing to erase.
            QDBusConnection::sessionBus().send(kServer.request("CloseNotification", {each->second.id}));
            each = shown_.erase(each);
        } else {
            ++each;
        }
    }
}

// The server tells every program of every notification, so most ids are not ours. A copy, because what the
// user asked for may remove the toast.
std::optional<DbusToasts::Entry> DbusToasts::find(uint id) const {
    for (const auto& [slot, entry] : shown_) {
        if (entry.id == id) {
            return entry;
        }
    }
    return std::nullopt;
}

void DbusToasts::on_action(uint id, const QString& key) {
    // The inline reply's key only says that the user has opened the box.
    if (const auto entry = find(id); entry && key != kInlineReplyKey) {
        // A click on the toast passes on the document's launch arguments. For a button the key
        // already is its arguments. Neither brings any text.
        entry->notification.on_activated((key == kClickKey ? entry->document.launch : key).toStdString(), {});
    }
}

void DbusToasts::on_reply(uint id, const QString& text) {
    const auto entry = find(id);
    if (!entry) {
        return;
    }
    // The signal brings only the id and the text, so the arguments are taken from the button that
    // sends replies.
    for (const ToastDocument::Button& button : entry->document.buttons) {
        if (button.sends_reply) {
            entry->notification.on_activated(button.arguments.toStdString(), text.toStdString());
        }
    }
}

void DbusToasts::on_closed(uint id) {
    // Ids of other programs' notifications match no entry and change nothing.
    std::erase_if(shown_, [id](const auto& each) { return each.second.id == id; });
}

}  // namespace quilm::desktop
