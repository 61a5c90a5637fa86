/*
 * Feeds the desktop's colour scheme into the theme, from one read at construction and again from
 * each change signal. Both paths end in on_setting, which drops other settings, unwraps the value,
 * and sets or clears the theme's choice.
 */
#include "desktop/dbus/portal_theme.h"

#include <QDBusReply>

#include "desktop/dbus/call.h"

namespace quilm::desktop {
namespace {

constexpr dbus::Endpoint kSettings{"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                   "org.freedesktop.portal.Settings"};
constexpr auto kGroup = "org.freedesktop.appearance";
constexpr auto kKey = "color-scheme";

constexpr uint kPrefersDark = 1;
constexpr uint kPrefersLight = 2;

// `Read` wraps its answer twice.
uint unwrap(QVariant value) {
    // Peels off however many layers there are, so a value wrapped once or twice gives the same
    // number. One that cannot be read as a number gives 0, which counts as no preference.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value.toUInt();
}

}  // namespace

PortalTheme::PortalTheme(SystemTheme& theme) : theme_(theme) {
    kSettings.subscribe("SettingChanged", this, SLOT(on_setting(QString, QString, QDBusVariant)));
    dbus::call(kSettings.request("Read", {kGroup, kKey}), this,
               [this](const QDBusReply<QDBusVariant>& value) {
                   if (value.isValid()) {
                       on_setting(kGroup, kKey, value.value());
                   }
               });
}

void PortalTheme::on_setting(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group == kGroup && key == kKey) {
        const uint scheme = unwrap(value.variant());
        const bool chosen = scheme == kPrefersDark || scheme == kPrefersLight;
        // 1 gives true and 2 gives false. Any other number clears the choice, and the theme goes
        // by its palette again.
        theme_.set_choice(chosen ? std::optional(scheme == kPrefersDark) : std::nullopt);
    }
}

}  // namespace quilm::desktop
