#pragma once

#include <QDBusVariant>
#include <QObject>

#include "desktop/system_theme.h"

namespace quilm::desktop {

// Tells the theme what the user chose in the desktop's settings (org.freedesktop.portal.Settings).
class PortalTheme final : public QObject {
    Q_OBJECT

public:
    explicit PortalTheme(SystemTheme& theme);

private Q_SLOTS:
    void on_setting(const QString& group, const QString& key, const QDBusVariant& value);

private:
    SystemTheme& theme_;
};

}  // namespace quilm::desktop
