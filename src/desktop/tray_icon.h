#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include "shell/host.h"

namespace quilm::desktop {

// The icon in the notification area. Where there is no such area it is simply not seen.
class TrayIcon final : public QObject, public shell::Tray {
    Q_OBJECT

public:
    TrayIcon();

    void draw(const std::vector<shell::TrayEntry>& menu, std::string_view tooltip,
              const shell::Image& icon) override;

    // False when there is no tray to show it.
    bool show_message(const QString& title, const QString& body);

Q_SIGNALS:
    void clicked();
    void item_chosen(const QString& id);
    void message_clicked();

private:
    void add_entry(const shell::TrayEntry& entry);

    QMenu menu_;
    QSystemTrayIcon icon_;
    std::vector<shell::TrayEntry> menu_shown_;
    shell::Image image_shown_;
};

}  // namespace quilm::desktop
