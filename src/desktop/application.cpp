#include "desktop/application.h"

#include <functional>
#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QFontDatabase>

#include "desktop/convert.h"
#include "desktop/desktop_services.h"
#include "shell/product.h"
#include "toast/notifier.h"

namespace quilm::desktop {
namespace {

constexpr int kMaxWorkers = 16;
constexpr int kMaxThumbWorkers = 64;
constexpr int kTrayIconSide = 64;

#ifdef NDEBUG
constexpr toast::Build kBuild = toast::Build::Release;
#else
constexpr toast::Build kBuild = toast::Build::Development;
#endif

shell::ShellConfig shell_config(const shell::Folders& folders, const QImage& icon) {
    const std::string executable = path_to_utf8(path_from_qt(QCoreApplication::applicationFilePath()));
    return {
        .folders = folders,
        .icon = image_from_qt(icon.scaledToWidth(kTrayIconSide, Qt::SmoothTransformation)),
        .aumid = toast::user_model_id(product::kIdentifier, executable, kBuild),
        .fetch_latest_release = std::bind_front(shell::update::fetch_latest_release, product::kUpdateHost),
    };
}

// On Windows the look's first family is the system's own, and Qt may name a variable font's families
// otherwise than the webview does: there the pages keep their whole font stack.
std::optional<QStringList> installed_font_families() {
#ifdef Q_OS_WIN
    return std::nullopt;
#else
    QStringList families = QFontDatabase::families();
    // Qt names a family that several foundries make "family [foundry]"; the webview knows it by its name.
    for (QString& family : families) {
        family = family.section(" [", 0, 0);
    }
    families.removeDuplicates();
    return families;
#endif
}

}  // namespace

Application::Application(shell::Folders folders, const shell::Assets& assets, std::shared_future<QImage> icon)
    : folders_(std::move(folders)),
      icon_(std::move(icon)),
      installed_fonts_(std::async(std::launch::async, installed_font_families)),
      scheduler_(kMaxWorkers),
      thumb_workers_(kMaxThumbWorkers),
      runtime_started_(app_.start(folders_,
                                  [this](app::UiEvent event) {
                                      scheduler_.post(
                                          [this, event = std::move(event)] { on_engine_event(event); });
                                  })),
      schemes_(assets, app_, thumb_workers_),
      bridge_(std::bind_front(&shell::Shell::invoke, &shell_)),
      profile_(folders_.data / "webview", schemes_, gate_),
      page_(profile_, bridge_),
      page_loading_(start_loading(assets)),
      window_(page_, icon_.get()),
      toasts_(make_toast_center(tray_)),
      shell_({app_, scheduler_, window_, bridge_, tray_, opener_, *toasts_, [this] { quit(); }},
             shell_config(folders_, icon_.get())) {
    connect_to_shell();
    for (const app::UiEvent& event : std::exchange(early_events_, {})) {
        shell_.on_engine_event(event);
    }
    shell_built_ = true;

    QObject::connect(&theme_, &SystemTheme::changed, &page_, &WebPage::set_system_theme);
    follow_desktop_settings(theme_);

    // When the session ends, this signal may be the last that the process sees.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &window_, [this] { stop(); });
}

Application::~Application() {
    stop();
}

Result<void> Application::start() {
    if (icon_.get().isNull()) {
        return fail("the app has no icon");
    }
    return page_loading_.map([this] { show_main_window(); });
}

// Without the runtime there is nothing to show, and the program ends.
Result<void> Application::start_loading(const shell::Assets& assets) {
    return runtime_started_.map([&] {
        // The scripts go in first, as they are run at every load, this first one included.
        page_.set_system_theme(theme_.dark());
        if (const auto early = assets.serve("/early.js")) {
            page_.run_before_every_load("early", to_qt(early->body));
        }
        if (const auto families = installed_fonts_.get()) {
            page_.tell_installed_fonts(*families);
        }
        page_.load(main_page_address());
    });
}

// Should anything run the event loop while the webview is being set up, the shell is not there yet.
void Application::on_engine_event(const app::UiEvent& event) {
    if (shell_built_) {
        shell_.on_engine_event(event);
    } else {
        early_events_.push_back(event);
    }
}

void Application::show_main_window() {
    shell_.show_main_window();
}

void Application::quit() {
    // Not quit(), which would ask the window first, and the window never agrees to close.
    scheduler_.post([] { QCoreApplication::exit(0); });
}

void Application::connect_to_shell() {
    QObject::connect(&window_, &WebWindow::files_dragged, [this](bool over) { shell_.on_drag(over); });
    QObject::connect(&window_, &WebWindow::files_dropped,
                     [this](const std::vector<fs::path>& paths) { shell_.on_drop(paths); });
    QObject::connect(&tray_, &TrayIcon::clicked, [this] { shell_.show_main_window(); });
    QObject::connect(&tray_, &TrayIcon::item_chosen,
                     [this](const QString& id) { shell_.on_tray_menu(id.toStdString()); });
}

// The runtime goes first: that releases the workers that are waiting for it.
void Application::stop() {
    window_.hide();
    app_.stop();
    scheduler_.stop();
    thumb_workers_.stop();
}

}  // namespace quilm::desktop
