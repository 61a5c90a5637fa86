#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "calls/support/wired_calls.h"
#include "engine/support/engine_rig.h"
#include "engine/support/wired_phone.h"
#include "fuzz/support/fuzz_input.h"

namespace quilm::fuzz {

// The engine on a fake clock with the simulated phone, brought into one of several states, and then driven
// by steps that the fuzzer's bytes choose: what the phone says under the seal, what a stranger says outside
// it, what the user asks, what the workers report, and time.
class World : public test::EngineRig {
public:
    // Away is paired with its phone away, as after a restart: it comes from the saved state of a paired
    // engine, made once, and the engine's own fuzzer does not start there.
    enum class Start : std::uint8_t {
        Fresh,
        Pairing,
        CodePairing,
        Linked,
        Bluetooth,
        InCall,
        InTransfer,
        Away
    };
    static constexpr std::size_t kStarts = 7;

    explicit World(Start start);

    // Sealed with the phone's keys: a message of any kind the engine takes, or something the phone does.
    void phone_step(FuzzInput& in);
    // Outside the seal, on whatever link is up, or on a link of the stranger's own.
    void stranger_step(FuzzInput& in);
    void user_step(FuzzInput& in);
    void worker_step(FuzzInput& in);
    void clock_step(FuzzInput& in);
    // Restarts the program, as the user or a crash would.
    void restart_step(FuzzInput& in);

    // Every view can be built and written out.
    void look();
    // The same for the views that changed since the last look, and those that take the argument if it did.
    void glance();

    test::WiredPhone& phone() { return phone_; }

private:
    Json value(FuzzInput& in, int depth = 2);
    Json members(FuzzInput& in, Json object);
    void send_fragments(FuzzInput& in, const Json& message);
    void hand_in_frame(const std::string& text);
    void learn();
    void look_at(std::string_view name);
    // What the views that take one are asked with: the last thing the engine said, as text.
    Json argument() const;

    test::WiredPhone phone_{*this};
    test::WiredCalls calls_{*this, phone_};
    // What the engine lately said to the phone: its ids are what a message must name to reach far.
    std::deque<Json> heard_;
    std::size_t received_seen_ = 0;
    std::uint32_t transfer_serial_ = 0;
    // What changed since the last look: the first words of the views' names, and the argument.
    std::set<std::string, std::less<>> changed_;
    std::optional<Json> looked_argument_;
    bool stranger_on_lan_ = false;
    std::uint64_t stranger_connection_ = 0;
    bool stranger_on_ble_ = false;
};

}  // namespace quilm::fuzz
