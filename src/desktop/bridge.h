#pragma once

#include <functional>
#include <string_view>

#include <QObject>
#include <QString>

#include "shell/command_table.h"
#include "shell/host.h"

namespace quilm::desktop {

// The native half of `window.quilmShell` (see resources/bridge.js). The pages can reach every slot and
// signal here. Values cross as JSON text, so that they are read and written in one way only.
class Bridge final : public QObject, public shell::Pages {
    Q_OBJECT

public:
    using Invoke = std::function<void(std::string_view, const Json&, shell::CommandTable::Resolver)>;

    explicit Bridge(Invoke invoke);

    // The script that puts the bridge into a page.
    static QString page_script();

    void send_event(const Json& event) override;

public Q_SLOTS:
    void invoke(const QString& call, const QString& command, const QString& arguments);

Q_SIGNALS:
    void replied(const QString& call, bool succeeded, const QString& value);
    void published(const QString& channel, const QString& event);

private:
    Invoke invoke_;
};

}  // namespace quilm::desktop
