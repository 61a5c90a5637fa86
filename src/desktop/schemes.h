#pragma once

#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include "shell/assets.h"
#include "shell/host.h"

namespace quilm::desktop {

// Must come before the QApplication.
void register_schemes();

QUrl main_page_address();

// Answers every request that the pages may make: for their own files, and for pictures.
class SchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    SchemeHandler(const shell::Assets& assets, shell::App& app, shell::Scheduler& thumb_workers);

    void install_in(QWebEngineProfile& profile);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    const shell::Assets& assets_;
    shell::App& app_;
    shell::Scheduler& thumb_workers_;
};

// Keeps the webview off the network: a request goes to one of our schemes, or nowhere.
class NetworkGate final : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& request) override;
};

}  // namespace quilm::desktop
