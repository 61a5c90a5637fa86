#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/json_fwd.h"
#include "base/time.h"

namespace quilm::engine {

enum class TextStatus { Received, Sending, Sent, Failed };

// The error of a text that was still going out when the program ended: it may have been sent after all.
constexpr std::string_view kInterrupted = "interrupted";

// A text is known twice: live, under an id of its own, and later as a row of the phone's text log.
struct Text {
    std::string id;  // "b" and the row id for a text taken from the log
    std::string peer;
    std::optional<std::string> name;
    std::string body;
    Millis date = 0;
    bool incoming = false;
    TextStatus status = TextStatus::Received;
    std::optional<std::string> error;
    std::optional<std::string> bridge_id;  // the id of its row in the phone's log
    std::optional<std::int64_t> sim;
    std::optional<bool> delivered;
    std::optional<std::string> live_id;  // the id it had before its row came

    // False while it is going out and after it failed: such a text exists on this computer alone.
    bool is_settled() const { return status == TextStatus::Received || status == TextStatus::Sent; }

    bool operator==(const Text&) const = default;
};

// One row of the phone's text log, as it came.
struct SmsRow {
    std::string id;
    std::string num;
    std::string body;
    Millis ts = 0;
    Millis sent = 0;  // when the sender sent it; 0 when unknown
    bool out = false;
    std::optional<std::int64_t> sim;
    std::optional<std::int64_t> dl;  // the delivery report

    static SmsRow from_phone_row(const Json& row);
    Text to_text() const;

    // How far a text of this row's direction, dated `date`, lies from it. A received text may be dated by
    // either end's clock.
    Millis distance_from(Millis date) const;
};

// A choice of stored texts; it holds until the stored texts change.
using TextRefs = std::vector<const Text*>;

// Text ids, row ids or text keys.
using KeySet = std::unordered_set<std::string>;

namespace model {

// Two reports of one row agree on its date to within this; further apart, the phone has reused the row id.
constexpr Millis kSameRowWindow = 1'000;

// A live text and its row lie less than this apart.
constexpr Millis same_text_window(bool incoming) {
    constexpr Millis kReceived = 180'000;
    constexpr Millis kSent = 600'000;
    return incoming ? kReceived : kSent;
}

}  // namespace model
}  // namespace quilm::engine
