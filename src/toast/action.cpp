/*
 * Writes the argument string that a toast carries, and reads it back into an action when the toast
 * or a button is clicked. The two directions share the prefixes, and both must know an action's
 * name for it to work.
 */
#include "toast/action.h"

#include <utility>

#include "base/percent.h"
#include "base/text.h"

namespace quilm::toast {
namespace {

constexpr std::string_view kActionPrefix = "a=";
constexpr std::string_view kParameterPrefix = "p=";

std::optional<ToastAction> action_on_peer(std::string_view name, std::string peer, std::string_view reply) {
    // An empty reply opens the thread instead of sending an empty text.
    if (name == "reply" && !reply.empty()) {
        return Reply{std::move(peer), std::string(reply)};
    }
    if (name == "reply" || name == "open") {
        return OpenThread{std::move(peer)};
    }
    if (name == "read") {
        return Read{std::move(peer)};
    }
    if (name == "callback") {
        return CallBack{std::move(peer)};
    }
    return std::nullopt;
}

}  // namespace

// The parameter is percent-encoded, so an "&" in it cannot split the string when it is read back.
// The action is written as it is and must not contain one.
std::string encode_args(std::string_view action, std::string_view parameter) {
    std::string arguments = std::string(kActionPrefix).append(action);
    if (!parameter.empty()) {
        arguments.append("&").append(kParameterPrefix).append(percent::encode(parameter));
    }
    return arguments;
}

// Order of the pieces does not matter, unknown ones are skipped, and the last of a repeated kind
// wins.
std::optional<ToastAction> parse_args(std::string_view arguments, std::string_view reply) {
    std::string_view name;
    std::string parameter;
    for (const std::string_view piece : text::split(arguments, '&')) {
        if (piece.starts_with(kActionPrefix)) {
            name = piece.substr(kActionPrefix.size());
        } else if (piece.starts_with(kParameterPrefix)) {
            parameter = percent::decode(piece.substr(kParameterPrefix.size()));
        }
    }

    // These four need no peer, so they are tested first and a parameter is ignored.
    if (name == "open_calls") {
        return OpenCalls{};
    }
    if (name == "answer") {
        return Answer{};
    }
    if (name == "decline") {
        return Decline{};
    }
    if (name == "update") {
        return Update{};
    }
    // With a parameter "open" means a thread, without one the program itself. "a=read" alone has
    // no peer and gives none.
    if (!parameter.empty()) {
        return action_on_peer(name, std::move(parameter), text::trim(reply));
    }
    // A click that brings no action name and no parameter just opens the program.
    if (name.empty() || name == "open") {
        return Open{};
    }
    return std::nullopt;
}

}  // namespace quilm::toast
