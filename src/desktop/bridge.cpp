/*
 * Hands the pages' calls to the shell, and sends replies and events back as JSON text in Qt
 * signals.
 */
#include "desktop/bridge.h"

#include <utility>

#include "desktop/convert.h"
#include "desktop/embedded.h"

namespace quilm::desktop {

Bridge::Bridge(Invoke invoke) : invoke_(std::move(invoke)) {}

QString Bridge::page_script() {
    return "(() => {\n" + to_qt(embedded_bridge_script()) + "})();";
}

void Bridge::send_event(const Json& event) {
    Q_EMIT published("quilm", to_qt(json::dump(event)));
}

void Bridge::invoke(const QString& call, const QString& command, const QString& arguments) {
    // Arguments that do not parse become a default value, and the command is still invoked.
    invoke_(command.toStdString(), json::parse(arguments.toStdString()).value_or(Json()),
            [this, call](const shell::CommandTable::Reply& reply) {
                const std::string value = reply ? json_text(*reply) : json::dump(reply.error());
                // `call` goes back unchanged, to tell which call is being answered.
                Q_EMIT replied(call, reply.has_value(), to_qt(value));
            });
}

}  // namespace quilm::desktop
