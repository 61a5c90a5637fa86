#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/bytes.h"
#include "base/json.h"
#include "base/time.h"
#include "core/random.h"

namespace quilm::phone {

namespace output {

// The body of a LAN frame, or a value of the Bluetooth control characteristic.
struct Text {
    std::string text;
};

// A value of the Bluetooth audio characteristic.
struct Audio {
    Bytes sealed;
};

// The phone has ended the link.
struct HangUp {};

// Something for whoever drives the phone; "ev" names it.
struct Report {
    Json event;
};

}  // namespace output

using Output = std::variant<output::Text, output::Audio, output::HangUp, output::Report>;

// Calls everyone who asked, in the order they asked.
template <class... Args>
class Signal {
public:
    void add(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }

    void operator()(Args... args) const {
        for (const auto& handler : handlers_) {
            handler(args...);
        }
    }

private:
    std::vector<std::function<void(Args...)>> handlers_;
};

// Handlers by name; a name may have several.
class Table {
public:
    void on(std::string name, std::function<void(const Json&)> handler);
    // False when nobody handles the name.
    bool run(std::string_view name, const Json& argument) const;

private:
    std::map<std::string, Signal<const Json&>, std::less<>> handlers_;
};

// What the phone's modules share: the places to plug into, the time, and the way out.
struct Bus {
    void report(std::string_view event, Json details = Json::object());

    core::Random& random;
    Millis now = 0;
    // The phone's "device" message. A module enters what it offers.
    Json device = Json::object();

    Table orders;
    Table messages;        // sealed, by kind
    Table plain_messages;  // unsealed, by kind
    Signal<ByteView> datagram;
    Signal<> tick;
    Signal<> serving;  // the phone has just told the computer that it serves it
    Signal<> link_down;

    std::vector<Output> outputs;
};

}  // namespace quilm::phone
