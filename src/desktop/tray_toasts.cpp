/*
 * Reads each notification's XML into a title and body for the tray, and remembers the last one the
 * tray took, so that a later click reaches that notification's handler with its launch text.
 */
#include "desktop/tray_toasts.h"

#include <utility>

#include "desktop/toast_document.h"

namespace quilm::desktop {

TrayToasts::TrayToasts(ShowMessage show_message) : show_message_(std::move(show_message)) {}

void TrayToasts::show(toast::Notification notification, Done done) {
    done(ToastDocument::read(notification.xml).and_then([&](const ToastDocument& toast) -> Result<void> {
        if (!show_message_(toast.title, toast.body)) {
            return fail("there is no tray");
        }
        shown_ = Shown{std::move(notification), toast.launch.toStdString()};
        return {};
    }));
}

void TrayToasts::remove(const toast::Slot& slot) {
    if (shown_ && shown_->notification.slot == slot) {
        shown_.reset();
    }
}

void TrayToasts::remove_group(const std::string& group) {
    if (shown_ && shown_->notification.slot.group == group) {
        shown_.reset();
    }
}

void TrayToasts::on_message_clicked() {
    // Emptied before the handler runs, so a second click finds nothing, and a toast that the
    // handler itself shows stays remembered.
    if (const auto clicked = std::exchange(shown_, std::nullopt)) {
        clicked->notification.on_activated(clicked->launch, {});
    }
}

}  // namespace quilm::desktop
