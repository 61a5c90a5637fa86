/*
 * Serves the webview's pages and pictures from inside the program by custom URL schemes, and
 * blocks requests by schemes outside that list. register_schemes declares them to Qt, install_in
 * routes them to the handler, and requestStarted answers by scheme: photos and page files before
 * it returns, thumbnails by way of the worker scheduler. One list, kSchemes, drives the declaring,
 * the routing and the gate, so a new scheme has to be added there.
 */
#include "desktop/schemes.h"

#include <algorithm>
#include <array>

#include <QBuffer>
#include <QPointer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "desktop/convert.h"
#include "shell/log.h"
#include "shell/pictures.h"

namespace quilm::desktop {
namespace {

using shell::pictures::kPhotoScheme;
using shell::pictures::kThumbScheme;

constexpr std::string_view kPagesScheme = "quilm";
constexpr std::array kSchemes{kPagesScheme, kPhotoScheme, kThumbScheme};

void answer(QWebEngineUrlRequestJob& job, std::string_view mime, std::string_view body) {
    // The webview reads the buffer after this function has returned, so the job owns it and takes
    // it along when it is deleted. setData copies the bytes, so body need only live for this call.
    auto* content = new QBuffer(&job);
    content->setData(body.data(), static_cast<int>(body.size()));
    job.reply(to_qt(mime).toUtf8(), content);
}

void answer_with_picture(QWebEngineUrlRequestJob& job, const std::optional<Bytes>& picture) {
    if (picture) {
        answer(job, "image/jpeg", text_of(*picture));
    } else {
        job.fail(QWebEngineUrlRequestJob::UrlNotFound);
    }
}

QUrl address_in(std::string_view scheme, const QString& encoded_path) {
    // Host syntax requires a host, and localhost fills that place. The path is appended as it is,
    // so it must be encoded already and begin with a slash.
    return {to_qt(scheme) + "://localhost" + encoded_path};
}

}  // namespace

void register_schemes() {
    for (const std::string_view name : kSchemes) {
        QWebEngineUrlScheme scheme(to_qt(name).toUtf8());
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        // Pages and pictures have different schemes and so different origins. CorsEnabled allows
        // requests across them, and SecureScheme has the webview treat their content as it would a
        // page loaded over https.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

QUrl main_page_address() {
    return address_in(kPagesScheme, "/index.html");
}

SchemeHandler::SchemeHandler(const shell::Assets& assets, shell::App& app, shell::Scheduler& thumb_workers)
    : assets_(assets), app_(app), thumb_workers_(thumb_workers) {}

void SchemeHandler::install_in(QWebEngineProfile& profile) {
    for (const std::string_view name : kSchemes) {
        profile.installUrlSchemeHandler(to_qt(name).toUtf8(), this);
    }
}

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const std::string scheme = job->requestUrl().scheme().toStdString();
    // Kept percent-encoded, so that an escaped slash (%2F) within a name still differs from one
    // that separates parts of the path.
    const std::string path = job->requestUrl().path(QUrl::FullyEncoded).toStdString();
    if (scheme == kPhotoScheme) {
        answer_with_picture(*job, shell::pictures::photo(app_, path));
    } else if (scheme == kThumbScheme) {
        // The page may have lost interest, and the job be gone, by the time the phone answers.
        thumb_workers_.fetch([&app = app_, path] { return shell::pictures::thumb(app, path); },
                             [job = QPointer(job)](const std::optional<Bytes>& picture) {
                                 if (job) {
                                     answer_with_picture(*job, picture);
                                 }
                             });
    } else if (const auto asset = assets_.serve(path)) {
        // Only the pages' own scheme is left here, since install_in registers this handler for no
        // others, so the path alone picks the file.
        answer(*job, asset->mime, asset->body);
    } else {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
    }
}

void NetworkGate::interceptRequest(QWebEngineUrlRequestInfo& request) {
    const std::string scheme = request.requestUrl().scheme().toStdString();
    // The pages ask for pictures by their schemes as well, never by a local http host: that would go by the
    // network, which the webview may reset under a loaded page, failing its every request from then on.
    if (scheme == "data" || std::ranges::count(kSchemes, scheme) > 0) {
        // Returning without a call to block lets the request through. A data URL carries its
        // content in itself and needs no network.
        return;
    }
    shell::kLog.debug("pages: a request by {} was blocked", scheme);
    request.block(true);
}

}  // namespace quilm::desktop
