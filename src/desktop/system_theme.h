#pragma once

#include <optional>

#include <QWidget>

namespace quilm::desktop {

// Whether the desktop is dark: as the user chose where that can be asked, otherwise as its colours say.
// A widget that is never shown, because only widgets hear that the colours have changed.
class SystemTheme final : public QWidget {
    Q_OBJECT

public:
    bool dark() const;

    void set_choice(std::optional<bool> dark);

Q_SIGNALS:
    void changed(bool dark);

private:
    void changeEvent(QEvent* event) override;

    std::optional<bool> chosen_dark_;
};

}  // namespace quilm::desktop
