#pragma once

#include <vector>

#include <QImage>
#include <QWebEngineView>

#include "shell/host.h"

namespace quilm::desktop {

// The main window: a webview without a frame, which hides when it is closed and takes dropped files itself.
class WebWindow final : public QWebEngineView, public shell::Window {
    Q_OBJECT

public:
    WebWindow(QWebEnginePage& page, QImage icon);

    State state() const override;
    void bring_to_front() override;
    void hide() override;
    void minimize() override;
    void start_dragging() override;
    bool set_badge(const std::optional<shell::Image>& badge) override;
    void pick_files(std::function<void(std::vector<fs::path>)> on_picked) override;

Q_SIGNALS:
    void files_dragged(bool over_window);
    void files_dropped(const std::vector<fs::path>& paths);

private:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    void move_to_centre();

    QImage icon_;
    bool dragging_files_ = false;  // any other drag, of text for instance, is the page's
};

}  // namespace quilm::desktop
