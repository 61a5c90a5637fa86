/*
 * Sets up the webview's profile and its one page. The profile fixes where data is stored, which
 * requests pass and which browser features are off. The page hands the document its surroundings
 * through named scripts: the bridge from the constructor, then the theme and the fonts when they
 * are set. These scripts stay registered with the page, so a load after a renderer crash gets them
 * again.
 */
#include "desktop/web_page.h"

#include <chrono>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "desktop/convert.h"
#include "shell/log.h"

namespace quilm::desktop {
namespace {

using namespace std::chrono_literals;

constexpr auto kRestartWait = 2s;

// Before a load there is no root element yet.
constexpr auto kThemeScript = R"((() => {
  const mark = () => document.documentElement.setAttribute("data-system-theme", "%1");
  if (document.documentElement) return mark();
  const observer = new MutationObserver(() => document.documentElement && (observer.disconnect(), mark()));
  observer.observe(document, { childList: true });
})();)";

}  // namespace

WebProfile::WebProfile(const fs::path& folder, SchemeHandler& schemes, NetworkGate& gate)
    : QWebEngineProfile("pages") {
    // A profile with a name keeps its storage on disk, in this folder; the cache is off and
    // cookies stay in memory.
    setPersistentStoragePath(path_to_qt(folder));
    setCachePath(path_to_qt(folder));
    setHttpCacheType(NoCache);
    setPersistentCookiesPolicy(NoPersistentCookies);
    setUrlRequestInterceptor(&gate);
    schemes.install_in(*this);

    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    for (const auto unwanted :
         {QWebEngineSettings::JavascriptCanOpenWindows, QWebEngineSettings::ErrorPageEnabled,
          QWebEngineSettings::NavigateOnDropEnabled, QWebEngineSettings::AutoLoadIconsForPage,
          QWebEngineSettings::PdfViewerEnabled, QWebEngineSettings::WebGLEnabled}) {
        settings()->setAttribute(unwanted, false);
    }
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

WebPage::WebPage(WebProfile& profile, Bridge& bridge) : QWebEnginePage(&profile) {
    channel_.registerObject("bridge", &bridge);
    setWebChannel(&channel_);
    run_before_every_load("bridge", Bridge::page_script());

    connect(this, &QWebEnginePage::renderProcessTerminated, this, &WebPage::on_renderer_ended);
}

void WebPage::set_system_theme(bool dark) {
    const QString script = QString(kThemeScript).arg(dark ? "dark" : "light");
    // Registered for later loads and, below, also run at once, since a document that is already
    // loaded would keep the old theme.
    run_before_every_load("theme", script);
    // Before the first load there is no page to tell, and asking would hold up the start by milliseconds.
    if (!url().isEmpty()) {
        runJavaScript(script);
    }
    setBackgroundColor(dark ? Qt::black : Qt::white);
}

void WebPage::tell_installed_fonts(const QStringList& families) {
    const QByteArray list =
        QJsonDocument(QJsonArray::fromStringList(families)).toJson(QJsonDocument::Compact);
    // JSON is also a valid JavaScript literal, so quotes in a family name arrive escaped: the
    // families A and B give Object.freeze(["A","B"]). The property cannot be reassigned, nor the
    // array changed, by the page.
    run_before_every_load("fonts", QString(R"(Object.defineProperty(window, "quilmFonts", {
  value: Object.freeze(%1),
});)")
                                       .arg(QString::fromUtf8(list)));
}

bool WebPage::acceptNavigationRequest(const QUrl& address, NavigationType, bool main_frame) {
    // The whole address must match, so one that differs only in its query is refused, and so is
    // any frame inside the page.
    const bool accepted = main_frame && address == main_page_address();
    if (!accepted) {
        shell::kLog.debug("pages: a navigation by {} was refused", address.scheme().toStdString());
    }
    return accepted;
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                       const QString& source) {
    if (level == ErrorMessageLevel) {
        shell::kLog.warn("pages: {} ({}:{})", message.toStdString(), source.toStdString(), line);
    }
}

void WebPage::run_before_every_load(const QString& name, const QString& source) {
    // Inserting does not replace a script of the same name: after a change from dark to light both
    // would run at each load. The loop walks a list of its own, which the removal does not
    // disturb.
    for (const QWebEngineScript& earlier : scripts().find(name)) {
        scripts().remove(earlier);
    }
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // In an isolated world, the page's own scripts would not see what this one defines on window.
    script.setWorldId(QWebEngineScript::MainWorld);
    scripts().insert(script);
}

// The page draws the title bar too: without it the window could be neither used nor closed.
void WebPage::on_renderer_ended() {
    shell::kLog.warn("pages: the webview ended, loading it again");
    // The wait keeps a renderer that dies at every load from being restarted in a tight loop. With
    // the page as context, the timer does nothing once the page is gone.
    QTimer::singleShot(kRestartWait, this, [this] { load(main_page_address()); });
}

}  // namespace quilm::desktop
