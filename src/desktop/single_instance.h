#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include "base/path.h"
#include "base/result.h"

namespace quilm::desktop {

// Lets one program at a time use a data folder, and tells that one when it is launched again.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Launch { First, HandedOver };

    explicit SingleInstance(fs::path data_folder);

    Result<Launch> claim();

Q_SIGNALS:
    void launched_again();

private:
    void listen();
    bool hand_over() const;

    fs::path data_folder_;
    QString socket_name_;
    QLockFile lock_;
    QLocalServer server_;  // after the lock, so that it is gone before the next program can take its name
};

}  // namespace quilm::desktop
