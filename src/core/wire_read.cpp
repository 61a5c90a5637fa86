/*
 * Parses message text into JSON under a cap on the number of values, inflating a compressed body
 * first, and puts the reasons for a refusal into words.
 */
#include <fmt/format.h>

#include "base/json.h"
#include "core/wire.h"

namespace quilm::core::wire {

std::string unread_text(Unread why) {
    switch (why) {
        case Unread::TooLong:
            return fmt::format("over {} MiB inflated", kMaxInflatedBytes / kMiB);
        case Unread::TooManyValues:
            return fmt::format("over {} values", kMaxMessageValues);
        case Unread::Malformed:
            break;
    }
    return "malformed";
}

Result<Json, Unread> read_message(std::string_view text) {
    return json::parse_within(text, kMaxMessageValues).map_error([](json::Unparsed why) {
        return why == json::Unparsed::TooManyValues ? Unread::TooManyValues : Unread::Malformed;
    });
}

Result<Json, Unread> read_bulk(ByteView body, bool compressed) {
    if (!compressed) {
        return read_message(text_of(body));
    }
    // When inflating fails, the parse is skipped and the reason is passed on as it is.
    return inflate(body).and_then([](const Bytes& text) { return read_message(text_of(text)); });
}

}  // namespace quilm::core::wire
