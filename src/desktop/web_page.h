#pragma once

#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "base/path.h"
#include "desktop/bridge.h"
#include "desktop/schemes.h"

namespace quilm::desktop {

// The webview's storage, and its only ways out.
class WebProfile final : public QWebEngineProfile {
public:
    WebProfile(const fs::path& folder, SchemeHandler& schemes, NetworkGate& gate);
};

// The one page of the program, with the bridge in it. It goes to no other address.
class WebPage final : public QWebEnginePage {
public:
    WebPage(WebProfile& profile, Bridge& bridge);

    // The webview's own `prefers-color-scheme` does not follow the desktop, so the root element is told.
    void set_system_theme(bool dark);
    // The pages keep only these of the fonts that they name: each missing one slows their first drawing.
    void tell_installed_fonts(const QStringList& families);
    // Runs as each document is made, after the bridge and before the document's own scripts.
    void run_before_every_load(const QString& name, const QString& source);

private:
    bool acceptNavigationRequest(const QUrl& address, NavigationType type, bool main_frame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

    void on_renderer_ended();

    QWebChannel channel_;
};

}  // namespace quilm::desktop
