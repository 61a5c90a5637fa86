/*
 * Prepares data for transports with limits on size. A JSON message that is too long is cut into
 * fragments, themselves JSON, that share a random id and carry their index and the total.
 * Separately, lists of byte strings are packed behind a type byte and a count byte, each item led
 * by its length in two little-endian bytes; write_records and read_records must agree on that
 * layout.
 */
#include "core/wire.h"

#include <algorithm>

#include "base/json.h"
#include "base/text.h"
#include "core/crypto.h"

namespace quilm::core::wire {
namespace {

constexpr std::size_t kMessageIdBytes = 6;
constexpr std::size_t kListHeaderSize = 2;
constexpr std::size_t kItemLengthSize = sizeof(std::uint16_t);

// How many characters go into one fragment. The phone cuts by the same rule.
std::size_t chunk_chars(std::size_t limit) {
    constexpr std::size_t kWrapper = 100;
    constexpr std::size_t kSmallValue = 360;
    constexpr std::size_t kShortest = 30;
    constexpr std::size_t kLongestInSmallValue = 120;
    // A limit of 1000 gives 900 characters, 300 gives 200 cut to 120, and 110 gives 10 raised to
    // 30. Limits below 100 get their own case because the unsigned subtraction would wrap.
    if (limit > kSmallValue) {
        return limit - kWrapper;
    }
    return limit < kWrapper ? kLongestInSmallValue
                            : std::clamp(limit - kWrapper, kShortest, kLongestInSmallValue);
}

std::string build_fragment(std::string_view chunk, std::string_view id, std::size_t index,
                           std::size_t count) {
    return json::dump({{"t", "frag"}, {"k", id}, {"i", index}, {"n", count}, {"d", chunk}});
}

}  // namespace

std::vector<std::string> fragment_message(const Json& message, std::size_t limit, Random& random) {
    const std::string whole = json::dump(message);
    if (whole.size() <= limit) {
        return {whole};
    }
    std::vector<std::string_view> chunks;
    // The chunks are views into whole, which must stay alive and unchanged until the fragments are
    // built. Chunks are measured in characters, but the loop advances by their size in bytes.
    for (std::string_view rest = whole; !rest.empty(); rest.remove_prefix(chunks.back().size())) {
        chunks.push_back(text::first_chars(rest, chunk_chars(limit)));
    }
    // Drawn once, so that all fragments of a message carry the same id; six bytes make eight
    // base64 characters without padding.
    const std::string id = crypto::b64_encode(random.array<kMessageIdBytes>());
    std::vector<std::string> fragments;
    fragments.reserve(chunks.size());
    for (const std::string_view chunk : chunks) {
        // The size before the push serves as the index, so three chunks are numbered 0, 1 and 2
        // with a count of 3.
        fragments.push_back(build_fragment(chunk, id, fragments.size(), chunks.size()));
    }
    return fragments;
}

Bytes write_records(std::uint8_t type, std::span<const Bytes> items) {
    // One byte for the count and two for a length allow at most 255 items of at most 65535 bytes
    // each; callers have to stay within that.
    Bytes list{type, static_cast<std::uint8_t>(items.size())};
    for (const Bytes& item : items) {
        append(list, to_le(static_cast<std::uint16_t>(item.size())));
        append(list, item);
    }
    return list;
}

std::vector<Record> read_records(ByteView bytes, std::size_t start) {
    // The first test keeps the subtraction in the second from wrapping.
    if (start > bytes.size() || bytes.size() - start < kListHeaderSize) {
        return {};
    }
    const std::uint8_t type = bytes[start];
    const std::size_t count = bytes[start + 1];
    ByteView rest = bytes.subspan(start + kListHeaderSize);
    std::vector<Record> records;
    while (records.size() < count && rest.size() >= kItemLengthSize) {
        const std::size_t length = from_le<std::uint16_t>(rest);
        rest = rest.subspan(kItemLengthSize);
        // A list cut short keeps its complete items: if the header says three and the bytes end
        // inside the third, two records come back. Bytes after the last counted item are ignored.
        if (rest.size() < length) {
            break;
        }
        records.push_back({type, to_bytes(rest.first(length))});
        rest = rest.subspan(length);
    }
    return records;
}

}  // namespace quilm::core::wire
