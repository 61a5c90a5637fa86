#include "desktop/single_instance.h"

#include <chrono>
#include <utility>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "desktop/convert.h"
#include "os/file.h"
#include "shell/log.h"
#include "shell/product.h"

namespace quilm::desktop {
namespace {

using namespace std::chrono_literals;

// The program that holds the lock may be just starting, or just ending.
constexpr auto kPatience = 15s;
constexpr auto kRetryWait = 100ms;

// A socket's path must be short, so it lies in the user's runtime folder and only stands for the data folder.
QString socket_name_for(const fs::path& data_folder) {
    const QString runtime_folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime_folder.isEmpty()) {
        return path_to_qt(data_folder / "instance");
    }
    constexpr int kHashDigits = 16;
    const auto hash = QCryptographicHash::hash(path_to_qt(data_folder).toUtf8(), QCryptographicHash::Sha256);
    return runtime_folder + '/' + to_qt(product::kIdentifier) + '-' + hash.toHex().first(kHashDigits);
}

}  // namespace

SingleInstance::SingleInstance(fs::path data_folder)
    : data_folder_(std::move(data_folder)),
      socket_name_(socket_name_for(data_folder_)),
      lock_(path_to_qt(data_folder_ / "instance.lock")) {
    // The lock is held for days: it is stale only when its process is gone.
    lock_.setStaleLockTime(0ms);
}

Result<SingleInstance::Launch> SingleInstance::claim() {
    if (const auto created = os::create_folder(data_folder_, os::Audience::UserOnly); !created) {
        return fail("the data folder: " + created.error().text);
    }
    const QDeadlineTimer deadline(kPatience);
    for (auto wait = 0ms; !lock_.tryLock(wait); wait = kRetryWait) {
        if (lock_.error() != QLockFile::LockFailedError) {
            return fail("the data folder cannot be written");
        }
        if (hand_over()) {
            return Launch::HandedOver;
        }
        if (deadline.hasExpired()) {
            return fail("it is running already, and does not answer");
        }
    }
    listen();
    return Launch::First;
}

void SingleInstance::listen() {
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* caller = server_.nextPendingConnection()) {
            caller->deleteLater();
            Q_EMIT launched_again();
        }
    });
    QLocalServer::removeServer(socket_name_);  // left by a crash
    if (!server_.listen(socket_name_)) {
        shell::kLog.warn("instance: a second launch will not be heard: {}",
                         server_.errorString().toStdString());
    }
}

bool SingleInstance::hand_over() const {
    QLocalSocket socket;
    socket.connectToServer(socket_name_);
    return socket.waitForConnected(static_cast<int>(kRetryWait.count()));
}

}  // namespace quilm::desktop
