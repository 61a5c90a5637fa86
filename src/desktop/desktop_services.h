#pragma once

#include <memory>

#include "desktop/system_theme.h"
#include "desktop/tray_icon.h"
#include "toast/center.h"

// What differs between a build with D-Bus and one without.
namespace quilm::desktop {

std::unique_ptr<toast::Center> make_toast_center(TrayIcon& tray);

// Has the theme follow the desktop's dark-mode setting, where there is one to ask.
void follow_desktop_settings(SystemTheme& theme);

}  // namespace quilm::desktop
