#include "desktop/web_window.h"

#include <algorithm>
#include <utility>

#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QOperatingSystemVersion>
#include <QPainter>
#include <QScreen>
#include <QWebEngineContextMenuRequest>
#include <QWindow>

#include "desktop/convert.h"
#include "os/windows/taskbar.h"
#include "shell/product.h"

namespace quilm::desktop {
namespace {

constexpr QSize kSize{420, 780};

constexpr bool kTaskbarHasOverlays =
    QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;

std::vector<fs::path> local_paths(const QList<QUrl>& addresses) {
    std::vector<fs::path> paths;
    for (const QUrl& address : addresses) {
        if (address.isLocalFile()) {
            paths.push_back(path_from_qt(address.toLocalFile()));
        }
    }
    return paths;
}

// As a copy: a file manager that was told of a move would delete the files.
void accept_as_copy(QDropEvent& event) {
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

// The badge takes the bottom right quarter, where Windows lays its overlay.
QImage with_badge(QImage icon, const shell::Image& badge) {
    const QSize half = icon.size() / 2;
    QPainter(&icon).drawImage(QRect({half.width(), half.height()}, half), image_to_qt(badge));
    return icon;
}

}  // namespace

WebWindow::WebWindow(QWebEnginePage& page, QImage icon) : icon_(std::move(icon)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(to_qt(product::kName));
    setWindowIcon(QPixmap::fromImage(icon_));
    setFixedSize(kSize);
    move_to_centre();
    setPage(&page);
}

shell::Window::State WebWindow::state() const {
    return {.visible = isVisible(), .focused = isActiveWindow(), .minimized = isMinimized()};
}

void WebWindow::bring_to_front() {
    showNormal();
    raise();
    activateWindow();
}

void WebWindow::hide() {
    QWidget::hide();
}

void WebWindow::minimize() {
    showMinimized();
}

void WebWindow::start_dragging() {
    // The request took a moment to come from the page. After a short click the button is up again, and the
    // window would stick to the pointer.
    if (windowHandle() && QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
        windowHandle()->startSystemMove();
    }
}

bool WebWindow::set_badge(const std::optional<shell::Image>& badge) {
    if constexpr (kTaskbarHasOverlays) {
        return (badge ? os::set_taskbar_overlay(winId(), pixel_bytes(*badge), badge->width)
                      : os::clear_taskbar_overlay(winId()))
            .has_value();
    } else {
        setWindowIcon(QPixmap::fromImage(badge ? with_badge(icon_, *badge) : icon_));
        return true;
    }
}

void WebWindow::pick_files(std::function<void(std::vector<fs::path>)> on_picked) {
    auto* dialog = new QFileDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    connect(dialog, &QDialog::finished, this, [dialog, on_picked = std::move(on_picked)](int outcome) {
        on_picked(local_paths(outcome == QDialog::Accepted ? dialog->selectedUrls() : QList<QUrl>()));
    });
    dialog->open();
}

void WebWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

// Only what edits text: the browser's own menu would offer to go back, and to save or inspect the page.
void WebWindow::contextMenuEvent(QContextMenuEvent* event) {
    const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
    QList<QAction*> actions;
    if (request && request->isContentEditable()) {
        actions = {pageAction(QWebEnginePage::Cut), pageAction(QWebEnginePage::Copy),
                   pageAction(QWebEnginePage::Paste), pageAction(QWebEnginePage::SelectAll)};
    } else if (request && !request->selectedText().isEmpty()) {
        actions = {pageAction(QWebEnginePage::Copy)};
    } else {
        return;
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(actions);
    menu->popup(event->globalPos());
}

// Input goes to a child that the webview makes for itself.
void WebWindow::childEvent(QChildEvent* event) {
    if (event->added()) {
        event->child()->installEventFilter(this);
    }
    QWebEngineView::childEvent(event);
}

// Ctrl with the wheel would zoom the page.
bool WebWindow::eventFilter(QObject*, QEvent* event) {
    return event->type() == QEvent::Wheel &&
           static_cast<QWheelEvent*>(event)->modifiers().testFlag(Qt::ControlModifier);
}

void WebWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> addresses = event->mimeData()->urls();
    dragging_files_ = !local_paths(addresses).empty();
    if (dragging_files_) {
        accept_as_copy(*event);
        Q_EMIT files_dragged(true);
    } else if (event->mimeData()->hasUrls() && addresses.isEmpty()) {
        // The source named addresses but never handed them over; the webview would read the first of none.
        event->ignore();
    } else {
        QWebEngineView::dragEnterEvent(event);
    }
}

void WebWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (dragging_files_) {
        accept_as_copy(*event);
    } else {
        QWebEngineView::dragMoveEvent(event);
    }
}

void WebWindow::dragLeaveEvent(QDragLeaveEvent* event) {
    if (std::exchange(dragging_files_, false)) {
        Q_EMIT files_dragged(false);
    } else {
        QWebEngineView::dragLeaveEvent(event);
    }
}

void WebWindow::dropEvent(QDropEvent* event) {
    if (std::exchange(dragging_files_, false)) {
        accept_as_copy(*event);
        Q_EMIT files_dropped(local_paths(event->mimeData()->urls()));
    } else {
        QWebEngineView::dropEvent(event);
    }
}

void WebWindow::move_to_centre() {
    const QRect desktop = screen()->availableGeometry();
    const QPoint corner = desktop.center() - rect().center();
    // On a low screen the title bar must stay within reach.
    move(corner.x(), std::max(corner.y(), desktop.top()));
}

}  // namespace quilm::desktop
