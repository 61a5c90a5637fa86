/*
 * Holds back a Bluetooth search until a deadline worked out from the transport setting and the
 * pairing facts. A request enters through `watch`, which stores it with its deadline, and
 * `take_due` hands it out once that has passed. After the first one is handed out, later ones are
 * due at once, until `stop` brings the head start back.
 */
#include "app/bluetooth_fallback.h"

#include <utility>

#include "base/log.h"
#include "base/text.h"

namespace quilm::app {
namespace {

using namespace std::chrono_literals;

constexpr log::Target kLog{"quilm_app"};

constexpr auto kHeadStart = 3s;
constexpr auto kHeadStartWithKnownAddress = 8s;

}  // namespace

Transports parse_transports(std::string_view setting) {
    const std::string word = text::ascii_lower(setting);
    if (word == "ble") {
        return Transports::BluetoothOnly;
    }
    return word == "lan" ? Transports::LanOnly : Transports::Both;
}

bool BluetoothFallback::watch(const engine::BleWatch& watch, const engine::PairingFacts& facts,
                              Clock::time_point now) {
    if (!honoured(facts)) {
        return false;
    }
    if (search_started_ || watch.any_phone) {
        pending_ = {watch, now};
    } else {
        // A repeated request replaces the watch but keeps the first deadline, so frequent calls
        // can't put the search off: with a 3 s head start, asked at 0 s and again at 2 s, it is
        // still due at 3 s.
        pending_ = {watch, pending_ ? pending_->deadline : now + head_start(facts)};
    }
    return true;
}

void BluetoothFallback::stop() {
    pending_.reset();
    search_started_ = false;
}

std::optional<engine::BleWatch> BluetoothFallback::take_due(Clock::time_point now) {
    if (!pending_ || pending_->deadline > now) {
        return std::nullopt;
    }
    if (!std::exchange(search_started_, true)) {
        kLog.info("link: looking over Bluetooth too");
    }
    return std::exchange(pending_, std::nullopt)->watch;
}

bool BluetoothFallback::honoured(const engine::PairingFacts& facts) const {
    if (transports_ != Transports::Both) {
        return transports_ == Transports::BluetoothOnly;
    }
    if (facts.trying_code) {
        return false;
    }
    // A pending invite decides alone, even if an older pairing was made over Bluetooth.
    return facts.invite_pending ? !facts.invite_has_addresses : facts.paired && facts.paired_over_ble;
}

BluetoothFallback::Clock::duration BluetoothFallback::head_start(const engine::PairingFacts& facts) const {
    if (transports_ == Transports::BluetoothOnly || facts.invite_pending || facts.failed_lan_links > 0) {
        return 0s;
    }
    return facts.knows_lan_address ? kHeadStartWithKnownAddress : kHeadStart;
}

}  // namespace quilm::app
