#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "base/time.h"
#include "core/recv_stats.h"
#include "engine/calls/wifi_messages.h"
#include "net/socket.h"

namespace quilm::app {

// The conversation on the Wi-Fi path, without its socket or clock: greets the phone until it answers, keeps
// it greeted, and judges the voice that comes. Times count from the start of the path. Anyone can send from
// the phone's address, so a datagram counts only once the engine has opened it.
class WifiSession {
public:
    using Send = std::function<void(ByteView datagram, net::Endpoint to)>;
    using Report = std::function<void(engine::WifiEvent)>;
    // Runs before the event that goes with the change is reported.
    using PeerChanged = std::function<void(std::optional<net::Endpoint>)>;

    WifiSession(const engine::WifiStart& offer, Send send, Report report, PeerChanged peer_changed);

    bool has_candidates() const { return !candidates_.empty(); }

    // True once it has given up, or its check is done.
    bool finished() const { return finished_; }

    void tick(Millis now);
    void on_datagram(ByteView bytes, net::Endpoint sender, Millis now);
    void on_opened(const engine::WifiOpened& opened);

private:
    struct Candidate {
        net::Endpoint endpoint;
        bool hotspot = false;
    };

    void greet(Millis now);
    void take_answer(net::Endpoint sender, Millis now);
    void take_data(ByteView sealed, Millis now);
    void judge(Millis now);
    void lose_peer();
    void give_up();

    const std::uint64_t id_;
    const bool check_;
    Send send_;
    Report report_;
    PeerChanged peer_changed_;
    std::vector<Candidate> candidates_;

    std::optional<net::Endpoint> peer_;
    Millis peer_since_ = 0;
    Millis last_heard_ = 0;
    std::optional<Millis> last_hello_;
    std::uint32_t bursts_ = 0;
    bool ever_answered_ = false;
    bool finished_ = false;

    core::RecvStats stats_;
    Millis last_judged_ = 0;
    std::optional<bool> good_;  // goes to the phone in each hello
};

}  // namespace quilm::app
