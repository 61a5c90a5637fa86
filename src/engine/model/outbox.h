#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"
#include "base/time.h"
#include "core/random.h"
#include "engine/model/deletion.h"

namespace quilm::engine {

// A message of the outbox that awaits the phone's acknowledgement. It carries deletions or reads, not both.
struct PendingOut {
    std::string op;
    std::vector<Gone> gone;
    std::vector<std::string> reads;
    std::vector<std::uint64_t> ns;  // the items that `gone` was copied from
    Millis sent_at = 0;
    std::uint32_t sends = 0;

    bool operator==(const PendingOut&) const = default;
};

// What the phone has yet to learn about texts read and deleted here.
struct Outbox {
    struct Item {
        std::uint64_t n = 0;
        Gone gone;
        Millis at = 0;

        bool operator==(const Item&) const = default;
    };

    std::vector<Item> hides;
    std::vector<std::string> reads;   // text keys
    std::uint64_t next_n = 0;         // the number of the last item queued
    std::vector<PendingOut> pending;  // not saved: after a restart everything goes out anew

    // The messages to send now, repeats first. They count as sent.
    std::vector<PendingOut> due_messages(Millis now, core::Random& random);
    static Json message_json(const PendingOut& message);

    // False when no message has this op.
    bool ack(std::string_view op);
    void clear();

    bool operator==(const Outbox&) const = default;
};

namespace sms_state {

// Returns how many deletions were given up for being too old or too many.
std::size_t queue_hides(Outbox& outbox, std::vector<Gone> gone, Millis now);
void queue_reads(Outbox& outbox, std::span<const std::string> keys);

Json hide_body_json(std::span<const Gone> gone);

}  // namespace sms_state
}  // namespace quilm::engine
