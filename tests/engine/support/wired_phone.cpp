/*
 * Joins a simulated phone to the engine under test and carries traffic both ways. What the engine
 * wants done reaches `carry_out`, which hands it to the phone's link by whichever transport is up;
 * what the phone puts out goes back through `post_outputs` as engine input. `transport_` picks the
 * route in both directions, and `cut` empties it. An order from a test ends in `flush`, which also
 * settles the rig, while `carry_out` and `tick` only post.
 */
#include "engine/support/wired_phone.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "base/overloaded.h"

namespace quilm::test {

namespace effect = engine::effect;
namespace input = engine::input;
namespace lan_command = core::lan_command;
namespace lan_event = core::lan_event;

// Member order matters: the address seeds the random source, and the heart draws on that, so hosts
// 20 and 21 differ while one host repeats its own run.
WiredPhone::WiredPhone(EngineRig& rig, std::uint8_t host)
    : rig_(rig),
      address_(Ipv4::from_octets(192, 168, 1, host)),
      random_(address_.bits),
      heart_(random_, rig.now(), {.addresses = {address_}, .port = kPort}) {
    rig_.attach(*this);
}

// The rig has to outlive the phone, which still calls into it here.
WiredPhone::~WiredPhone() {
    rig_.detach(*this);
}

// Transport, link and connection number are set before the event is fed, so they are in place for
// whatever the engine answers through `carry_out`.
void WiredPhone::link_up(std::string method, bool hotspot) {
    transport_ = Transport::Lan;
    heart_.link().open_lan();
    connection_ = rig_.next_connection();
    // While the rig searches for the paired phone, the default "last" starts on trial; "qr" and
    // "code" are in use at once.
    on_trial_ = rig_.lan_search() == EngineRig::LanSearch::PairedPhone && method != "qr" && method != "code";
    // Worked out before `method` is moved into the event; "callback" reports port 0.
    const std::uint16_t port = method == "callback" ? 0 : kPort;
    rig_.feed(input::Lan{lan_event::Connected{.addr = address_.to_string(),
                                              .method = std::move(method),
                                              .port = port,
                                              .callback_port = kCallbackPort,
                                              .hotspot = hotspot,
                                              .connection = connection_,
                                              .on_trial = on_trial_}});
}

void WiredPhone::link_up_over_bluetooth(std::size_t value_size) {
    transport_ = Transport::Ble;
    heart_.link().open_bluetooth(value_size);
    rig_.feed(input::BleConnected{value_size});
}

void WiredPhone::show_invite() {
    rig_.command({{"cmd", "pair_text"}, {"text", heart_.pairing().invite()}});
}

void WiredPhone::order(const Json& order) {
    // Brings the phone to the rig's time first, so the order acts at the engine's present moment.
    heart_.set_time(rig_.now());
    if (!heart_.order(order)) {
        throw std::invalid_argument("the phone knows no such order: " + order.dump());
    }
    flush();
}

std::vector<Json> WiredPhone::reports(std::string_view event) const {
    std::vector<Json> found;
    std::ranges::copy_if(reports_, std::back_inserter(found),
                         [event](const Json& report) { return json::find_text(report, "ev") == event; });
    return found;
}

void WiredPhone::flush() {
    post_outputs();
    rig_.settle();
}

void WiredPhone::carry_out(const engine::Effect& effect) {
    heart_.set_time(rig_.now());
    if (transport_ == Transport::Lan) {
        carry_out_on_lan(effect);
    } else if (transport_ == Transport::Ble) {
        carry_out_on_bluetooth(effect);
    }
    post_outputs();
}

// During a trial a plain `Send` is dropped, while a `SendTo` gets through if it names this
// connection. A command that fits no branch is ignored.
void WiredPhone::carry_out_on_lan(const engine::Effect& effect) {
    if (const auto* send = EngineRig::find<lan_command::Send>(effect); send && !on_trial_) {
        heart_.link().receive(send->text);
    } else if (const auto* to = EngineRig::find<lan_command::SendTo>(effect);
               to && to->connection == connection_) {
        heart_.link().receive(to->text);
    } else if (const auto* proved = EngineRig::find<lan_command::Prove>(effect); proved && on_trial_) {
        // The search ends with every other connection on trial.
        if (proved->connection == connection_) {
            on_trial_ = false;
        } else {
            cut();
        }
    } else if (const auto* dismissed = EngineRig::find<lan_command::Dismiss>(effect);
               dismissed && dismissed->connection == connection_) {
        cut();
    } else if (EngineRig::find<lan_command::Close>(effect) && !on_trial_) {
        post_closed("closed by computer");
    } else if (EngineRig::find<lan_command::Stop>(effect) || EngineRig::find<lan_command::PairAt>(effect) ||
               EngineRig::find<lan_command::AskCode>(effect)) {
        // Cut without posting `Closed`, unlike the `Close` branch: here the engine hears nothing
        // back.
        cut();
    }
}

void WiredPhone::carry_out_on_bluetooth(const engine::Effect& effect) {
    if (const auto* write = EngineRig::find<effect::BleWrite>(effect)) {
        heart_.link().receive(text_of(write->value));
    } else if (const auto* audio = EngineRig::find<effect::BleAudio>(effect)) {
        heart_.link().receive_datagram(audio->datagram);
    } else if (EngineRig::find<engine::BleDisconnect>(effect) || EngineRig::find<engine::BleStop>(effect)) {
        // The Bluetooth event carries no reason, hence the empty one.
        post_closed({});
    }
}

void WiredPhone::tick() {
    heart_.tick(rig_.now());
    post_outputs();
}

void WiredPhone::post_outputs() {
    for (phone::Output& output : heart_.take_outputs()) {
        std::visit(Overloaded{
                       [this](phone::output::Text& out) {
                           if (transport_ == Transport::Lan) {
                               rig_.post(input::Lan{lan_event::Frame{to_bytes(out.text), connection_}});
                           } else {
                               rig_.post(input::Message{to_bytes(out.text)});
                           }
                       },
                       [this](phone::output::Audio& out) { rig_.post(input::Voice{std::move(out.sealed)}); },
                       [this](phone::output::HangUp&) { post_closed("closed by phone"); },
                       [this](phone::output::Report& out) { reports_.push_back(std::move(out.event)); },
                   },
                   output);
    }
}

// Posts before cutting, because `cut` empties `transport_`, which chooses the kind of event.
void WiredPhone::post_closed(std::string lan_reason) {
    if (transport_ == Transport::Lan) {
        rig_.post(input::Lan{lan_event::Closed{std::move(lan_reason), connection_}});
    } else {
        rig_.post(input::LinkClosed{});
    }
    cut();
}

// `connection_` and `on_trial_` keep their last values; `on_trial()` also asks `linked()`, so a
// leftover flag doesn't show.
void WiredPhone::cut() {
    transport_.reset();
    heart_.link().closed();
}

}  // namespace quilm::test
