#pragma once

#include <future>
#include <string>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "base/json.h"
#include "ble/messages.h"
#include "engine/input.h"

namespace quilm::app {

struct ViewRequest {
    std::string what;
    std::string argument;
    std::promise<Json> reply;
};

struct ViewTextRequest {
    std::string what;
    std::string argument;
    std::promise<std::string> reply;
};

struct LogRequest {
    std::promise<std::vector<std::string>> reply;
};

// Most of what reaches the runtime is an engine input already; the rest it must look at first.
using RuntimeMsg = std::variant<engine::Input, ble::BleEvent, ViewRequest, ViewTextRequest, LogRequest>;

// The one way from any other thread to the runtime's.
using Inbox = Channel<RuntimeMsg>;

// A callback for a worker: posts what it is given as the engine input `Wrapper`.
template <class Wrapper>
auto post_as(Inbox& inbox) {
    return [&inbox](auto payload) { inbox.send(engine::Input(Wrapper{std::move(payload)})); };
}

}  // namespace quilm::app
