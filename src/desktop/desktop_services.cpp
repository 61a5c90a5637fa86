/*
 * Chooses at compile time how toasts are shown and whether the theme follows a desktop setting:
 * over D-Bus when QUILM_DBUS is defined, otherwise through the tray icon, with no setting to
 * follow.
 */
#include "desktop/desktop_services.h"

#ifdef QUILM_DBUS
#include "desktop/dbus/dbus_toasts.h"
#include "desktop/dbus/portal_theme.h"
#else
#include <functional>

#include "desktop/tray_toasts.h"
#endif

namespace quilm::desktop {

#ifdef QUILM_DBUS

std::unique_ptr<toast::Center> make_toast_center(TrayIcon&) {
    return std::make_unique<DbusToasts>();
}

// The theme becomes the follower's parent, so nobody has to keep the pointer: the follower is
// deleted along with the theme.
void follow_desktop_settings(SystemTheme& theme) {
    (new PortalTheme(theme))->setParent(&theme);
}

#else

std::unique_ptr<toast::Center> make_toast_center(TrayIcon& tray) {
    auto toasts = std::make_unique<TrayToasts>(std::bind_front(&TrayIcon::show_message, &tray));
    QObject::connect(&tray, &TrayIcon::message_clicked,
                     std::bind_front(&TrayToasts::on_message_clicked, toasts.get()));
    return toasts;
}

void follow_desktop_settings(SystemTheme&) {}

#endif

}  // namespace quilm::desktop
