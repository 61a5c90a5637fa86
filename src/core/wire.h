#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "core/random.h"

namespace quilm::core {

// One item of a record list, with the list's type.
struct Record {
    std::uint8_t type = 0;
    Bytes data;

    bool operator==(const Record&) const = default;
};

namespace wire {

constexpr std::size_t kMaxInflatedBytes = 64 * kMiB;

// The texts to send for a message on a link whose values hold `limit` bytes: itself, or its "frag" parts.
std::vector<std::string> fragment_message(const Json& message, std::size_t limit, Random& random);

// Takes at most 255 items of at most 65,535 bytes each.
Bytes write_records(std::uint8_t type, std::span<const Bytes> items);
// Gives the records that are whole.
std::vector<Record> read_records(ByteView bytes, std::size_t start);

// Raw DEFLATE, without a header. Inflating gives nothing beyond `kMaxInflatedBytes`.
Bytes deflate(ByteView bytes);
std::optional<Bytes> inflate(ByteView stream);

}  // namespace wire
}  // namespace quilm::core
