#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quilm::toast {

struct Open {};
struct OpenCalls {};
struct OpenThread {
    std::string peer;
};
struct Answer {};
struct Decline {};
struct Reply {
    std::string peer;
    std::string text;
};
struct CallBack {
    std::string number;
};
struct Read {
    std::string peer;
};
struct Update {};

// What the user asked for by clicking a toast or one of its buttons.
using ToastAction = std::variant<Open, OpenCalls, OpenThread, Answer, Decline, Reply, CallBack, Read, Update>;

// The arguments that a toast hands back when it is clicked: "a=read&p=%2B1555".
std::string encode_args(std::string_view action, std::string_view parameter = {});

// `reply` is what was typed in the toast's reply box, if anything.
std::optional<ToastAction> parse_args(std::string_view arguments, std::string_view reply = {});

}  // namespace quilm::toast
