#pragma once

#include <future>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QStringList>

#include "desktop/bridge.h"
#include "desktop/qt_scheduler.h"
#include "desktop/runtime_app.h"
#include "desktop/schemes.h"
#include "desktop/system_opener.h"
#include "desktop/system_theme.h"
#include "desktop/tray_icon.h"
#include "desktop/web_page.h"
#include "desktop/web_window.h"
#include "shell/shell.h"

namespace quilm::desktop {

// The running program: the shell, joined to Qt on one side and to the runtime on the other.
class Application {
public:
    // The icon may still be on its way: it is first needed once the webview has been set up.
    Application(shell::Folders folders, const shell::Assets& assets, std::shared_future<QImage> icon);
    ~Application();

    // Shows the window, once the runtime has started.
    Result<void> start();

    void show_main_window();
    // For any thread.
    void quit();

private:
    Result<void> start_loading(const shell::Assets& assets);
    void on_engine_event(const app::UiEvent& event);
    void connect_to_shell();
    void stop();

    shell::Folders folders_;
    std::shared_future<QImage> icon_;
    // Looked up beside the webview's setup, which takes longer.
    std::future<std::optional<QStringList>> installed_fonts_;
    QtScheduler scheduler_;
    QtScheduler thumb_workers_;  // their own, so that a page of pictures cannot hold up a view
    RuntimeApp app_;
    // Started before the webview, which takes long to set up, so that the pages' first questions find it
    // ready.
    Result<void> runtime_started_;
    std::vector<app::UiEvent> early_events_;
    bool shell_built_ = false;

    SchemeHandler schemes_;
    NetworkGate gate_;
    Bridge bridge_;
    WebProfile profile_;
    WebPage page_;
    SystemTheme theme_;
    // Begun before the window and the tray are made: the webview starts the page's process meanwhile.
    Result<void> page_loading_;
    WebWindow window_;

    TrayIcon tray_;
    SystemOpener opener_;
    std::unique_ptr<toast::Center> toasts_;
    shell::Shell shell_;
};

}  // namespace quilm::desktop
