#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "toast/center.h"

namespace quilm::desktop {

// Toasts as the tray's own messages, for a build without D-Bus. The tray shows one at a time, without
// buttons, and cannot take it back: removing a toast only makes a click on it do nothing.
class TrayToasts final : public toast::Center {
public:
    using ShowMessage = std::function<bool(const QString& title, const QString& body)>;

    explicit TrayToasts(ShowMessage show_message);

    void show(toast::Notification notification, Done done) override;
    void remove(const toast::Slot& slot) override;
    void remove_group(const std::string& group) override;

    void on_message_clicked();

private:
    struct Shown {
        toast::Notification notification;
        std::string launch;
    };

    ShowMessage show_message_;
    std::optional<Shown> shown_;
};

}  // namespace quilm::desktop
