/*
 * Answers whether the desktop is dark, and announces the answer whenever the choice is set or the
 * palette changes, even if it comes out the same.
 */
#include "desktop/system_theme.h"

#include <QEvent>

namespace quilm::desktop {

bool SystemTheme::dark() const {
    // Without a choice, dark means a window darker than its text: lightness 40 under text of 230
    // gives true, and equal values give false.
    return chosen_dark_.value_or(palette().window().color().lightness() <
                                 palette().windowText().color().lightness());
}

void SystemTheme::set_choice(std::optional<bool> dark) {
    chosen_dark_ = dark;
    Q_EMIT changed(this->dark());
}

void SystemTheme::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        Q_EMIT changed(dark());
    }
}

}  // namespace quilm::desktop
