#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>

#include <QDBusServiceWatcher>
#include <QObject>

#include "desktop/toast_document.h"
#include "toast/center.h"

namespace quilm::desktop {

// Toasts as the desktop's notifications (org.freedesktop.Notifications).
class DbusToasts final : public QObject, public toast::Center {
    Q_OBJECT

public:
    DbusToasts();
    // Takes the toasts away, since nobody would hear their buttons.
    ~DbusToasts() override;

    void show(toast::Notification notification, Done done) override;
    void remove(const toast::Slot& slot) override;
    void remove_group(const std::string& group) override;

private Q_SLOTS:
    void on_action(uint id, const QString& key);
    void on_reply(uint id, const QString& text);
    void on_closed(uint id);

private:
    struct Entry {
        toast::Notification notification;
        ToastDocument document;
        uint id = 0;  // the server's
    };

    // A toast can be replaced or removed only once the server has told its id, so the steps take turns.
    void in_turn(std::function<void()> step);
    void take_turns();

    void notify(Entry entry, const QStringList& capabilities, const Done& done);
    void finish_showing(const Done& done, const Result<void>& outcome);
    void close_if(const std::function<bool(const toast::Slot&)>& unwanted);
    std::optional<Entry> find(uint id) const;

    QDBusServiceWatcher server_;
    std::map<toast::Slot, Entry> shown_;
    std::deque<std::function<void()>> steps_;
    bool awaiting_server_ = false;
};

}  // namespace quilm::desktop
