#pragma once

#include <memory>

#include <QImage>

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
    Application(shell::Folders folders, const shell::Assets& assets, const QImage& icon);
    ~Application();

    // Starts the runtime and shows the window.
    Result<void> start();

    void show_main_window();
    // For any thread.
    void quit();

private:
    void connect_to_shell();
    void stop();

    shell::Folders folders_;
    QtScheduler scheduler_;
    QtScheduler thumb_workers_;  // their own, so that a page of pictures cannot hold up a view
    RuntimeApp app_;

    SchemeHandler schemes_;
    NetworkGate gate_;
    Bridge bridge_;
    WebProfile profile_;
    WebPage page_;
    WebWindow window_;

    SystemTheme theme_;
    TrayIcon tray_;
    SystemOpener opener_;
    std::unique_ptr<toast::Center> toasts_;
    shell::Shell shell_;
};

}  // namespace quilm::desktop
