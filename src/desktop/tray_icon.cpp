#include "desktop/tray_icon.h"

#include "base/overloaded.h"
#include "desktop/convert.h"

namespace quilm::desktop {
namespace {

// A single "&" would underline the next letter of a caller's name.
QString menu_text(std::string_view text) {
    return to_qt(text).replace('&', "&&");
}

}  // namespace

TrayIcon::TrayIcon() {
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::messageClicked, this, &TrayIcon::message_clicked);
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            Q_EMIT clicked();
        }
    });
}

void TrayIcon::draw(const std::vector<shell::TrayEntry>& menu, std::string_view tooltip,
                    const shell::Image& icon) {
    // A panel names the items by ids that a new menu changes, so a choice made meanwhile would be lost.
    if (menu != menu_shown_) {
        menu_shown_ = menu;
        menu_.clear();
        for (const shell::TrayEntry& entry : menu) {
            add_entry(entry);
        }
    }
    icon_.setToolTip(to_qt(tooltip));
    if (icon != image_shown_) {
        image_shown_ = icon;
        icon_.setIcon(QPixmap::fromImage(image_to_qt(icon)));
    }
    icon_.show();
}

bool TrayIcon::show_message(const QString& title, const QString& body) {
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) {
        return false;
    }
    icon_.showMessage(title, body, QSystemTrayIcon::NoIcon);
    return true;
}

void TrayIcon::add_entry(const shell::TrayEntry& entry) {
    std::visit(
        Overloaded{
            [&](const shell::TraySeparator&) { menu_.addSeparator(); },
            [&](const shell::TrayText& line) { menu_.addAction(menu_text(line.text))->setEnabled(false); },
            [&](const shell::TrayItem& item) {
                QAction* action = menu_.addAction(menu_text(item.text));
                action->setCheckable(item.checked.has_value());
                action->setChecked(item.checked.value_or(false));
                // Queued, because the choice may redraw the menu that is still reporting it. A check item has
                // changed by itself, so the next refresh draws it again whatever it says.
                connect(
                    action, &QAction::triggered, this,
                    [this, id = to_qt(item.id)] {
                        menu_shown_.clear();
                        Q_EMIT item_chosen(id);
                    },
                    Qt::QueuedConnection);
            },
        },
        entry);
}

}  // namespace quilm::desktop
