/*
 * Reads one row of the phone's text log from JSON and turns it into the form in which texts are
 * stored.
 */
#include "engine/model/text.h"

#include <algorithm>

#include "base/json.h"

namespace quilm::engine {

SmsRow SmsRow::from_phone_row(const Json& row) {
    return {
        .id = json::text(row, "id"),
        .num = json::text(row, "num"),
        .body = json::text(row, "body"),
        .ts = json::integer(row, "ts"),
        .sent = json::integer(row, "sent"),
        .out = json::is_true(row, "out"),
        .sim = json::find_int(row, "sim"),
        .dl = json::find_int(row, "dl"),
    };
}

// The delivery report counts for a sent text alone: a dl of 1 gives true, any other number gives
// false, and a missing one leaves it unset.
Text SmsRow::to_text() const {
    return {
        .id = 'b' + id,
        .peer = num,
        .body = body,
        .date = ts,
        .incoming = !out,
        .status = out ? TextStatus::Sent : TextStatus::Received,
        .bridge_id = id,
        .sim = sim,
        .delivered = out && dl ? std::optional(*dl == 1) : std::nullopt,
    };
}

// For ts 5000 and sent 2000, a received text dated 2500 lies 500 away, an outgoing one 2500.
Millis SmsRow::distance_from(Millis date) const {
    return !out && sent > 0 ? std::min(apart(date, ts), apart(date, sent)) : apart(date, ts);
}

}  // namespace quilm::engine
