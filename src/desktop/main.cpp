#include <cstdio>
#include <cstdlib>
#include <future>

#include <fmt/core.h>
#include <QApplication>

#include "desktop/application.h"
#include "desktop/convert.h"
#include "desktop/embedded.h"
#include "desktop/single_instance.h"
#include "os/termination.h"
#include "shell/log.h"
#include "shell/product.h"

namespace quilm::desktop {
namespace {

constexpr int kStartFailed = 101;

// As the page starts it takes in the phone's lists, half a megabyte at once: a young generation that holds
// them spares it the collections that would hold up its first drawing. Ours come first, so that the user's
// own flags win.
void give_webview_flags() {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--js-flags=--min-semi-space-size=4 " + qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
}

int report_failed_start(std::string_view reason) {
    fmt::print(stderr, "Quilm could not start its window: {}\n", reason);
    return kStartFailed;
}

void log_qt_message(QtMsgType type, const QMessageLogContext&, const QString& message) {
    constexpr log::Target kQtLog{"qt"};
    if (type == QtDebugMsg || type == QtInfoMsg) {
        kQtLog.debug("qt: {}", message.toStdString());
    } else {
        kQtLog.warn("qt: {}", message.toStdString());
    }
}

// Qt aborts when it finds no display or no webview. That is a failed start, not a crash.
void log_qt_message_while_starting(QtMsgType type, const QMessageLogContext& context,
                                   const QString& message) {
    if (type == QtFatalMsg) {
        std::_Exit(report_failed_start(message.toStdString()));
    }
    log_qt_message(type, context, message);
}

QImage load_icon(const shell::Assets& assets) {
    const auto png = assets.serve("/icon.png");
    return png ? QImage::fromData(QByteArrayView(png->body), "PNG") : QImage();
}

Result<int> run() {
    const auto folders = shell::Folders::locate();
    if (!folders) {
        return fail(folders.error());
    }
    SingleInstance instance(folders->data);
    if (const auto launch = instance.claim(); launch != SingleInstance::Launch::First) {
        return launch.map([](auto) { return EXIT_SUCCESS; });
    }

    const shell::Assets assets(embedded_assets());
    // Its first decoding loads Qt's picture plugins: milliseconds, best spent beside the webview's setup.
    std::shared_future<QImage> icon = std::async(std::launch::async, [&assets] { return load_icon(assets); });
    Application application(*folders, assets, std::move(icon));
    QObject::connect(&instance, &SingleInstance::launched_again, [&] { application.show_main_window(); });

    const auto termination = os::TerminationWatch::start([&] { application.quit(); });
    if (!termination) {
        shell::kLog.warn("quit: a request to end will not save the state first: {}", termination.error());
    }
    return application.start().map([] {
        qInstallMessageHandler(log_qt_message);
        return QApplication::exec();
    });
}

}  // namespace
}  // namespace quilm::desktop

int main(int, char** argv) {
    using namespace quilm;
    using namespace quilm::desktop;

    log::install_from_environment();
    qInstallMessageHandler(log_qt_message_while_starting);
    register_schemes();

    QApplication::setApplicationName(to_qt(product::kIdentifier));
    QApplication::setApplicationDisplayName(to_qt(product::kName));
    QApplication::setApplicationVersion(to_qt(product::kVersion));
    QApplication::setDesktopFileName(to_qt(product::kIdentifier));
    QApplication::setQuitOnLastWindowClosed(false);

    // The program has no command line, and offers none to Qt or the webview either. Its own flag for the
    // webview goes by the environment, which Qt reads for it.
    give_webview_flags();
    int argc = 1;
    const QApplication qt(argc, argv);
    const Result<int> exit_code = run();
    return exit_code ? *exit_code : report_failed_start(exit_code.error());
}
