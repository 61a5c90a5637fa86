#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "base/result.h"
#include "core/random.h"

namespace quilm::core {

// One item of a record list, with the list's type.
struct Record {
    std::uint8_t type = 0;
    Bytes data;

    bool operator==(const Record&) const = default;
};

namespace wire {

// What one message from the phone may cost once it is opened. Its largest are the pages of its lists: up to
// 65 KB of text in 7,300 values, or 320 KB in 35,000 values were a large phone to send its 5,000 contacts in
// one page. Built, a value takes up to some 120 bytes of memory, whatever its text.
constexpr std::size_t kMaxInflatedBytes = 8 * kMiB;
constexpr std::size_t kMaxMessageValues = 500'000;

// Why a message was not read. Only one past a bound is worth a word in the log.
enum class Unread { Malformed, TooLong, TooManyValues };
std::string unread_text(Unread why);

Result<Json, Unread> read_message(std::string_view text);
// The body of an "xb" message, inflated first when it is compressed.
Result<Json, Unread> read_bulk(ByteView body, bool compressed);

// The texts to send for a message on a link whose values hold `limit` bytes: itself, or its "frag" parts.
std::vector<std::string> fragment_message(const Json& message, std::size_t limit, Random& random);

// Takes at most 255 items of at most 65,535 bytes each.
Bytes write_records(std::uint8_t type, std::span<const Bytes> items);
// Gives the records that are whole.
std::vector<Record> read_records(ByteView bytes, std::size_t start);

// Raw DEFLATE, without a header. Inflating gives nothing beyond `kMaxInflatedBytes`.
Bytes deflate(ByteView bytes);
Result<Bytes, Unread> inflate(ByteView stream);

}  // namespace wire
}  // namespace quilm::core
