#include "engine/logrelay/outgoing_log.h"

#include <algorithm>
#include <string>

#include "core/wire.h"

namespace quilm::engine {
namespace {

constexpr std::size_t kSegmentSize = 32 * kKiB;
constexpr std::size_t kMaxSegments = 1000;

// The characters of an "lg_part" besides its values; a last part also has the key "cnt".
constexpr std::size_t kPartFrame = 41;
constexpr std::size_t kLastPartFrame = 48;
constexpr std::size_t kSealTag = 16;
constexpr std::size_t kEnvelope = 31;

constexpr std::size_t base64_length(std::size_t bytes) {
    return (4 * bytes + 2) / 3;
}

std::size_t digits(std::size_t number) {
    return std::to_string(number).size();
}

// The most bytes whose message, with `frame` other characters, still fits the budget once it is sealed.
std::size_t capacity(std::size_t budget, std::size_t frame) {
    // The bytes are turned into base64 twice, and each time grow by a third.
    std::size_t bytes = 9 * budget / 16;
    while (bytes > 0 && base64_length(frame + base64_length(bytes) + kSealTag) + kEnvelope > budget) {
        --bytes;
    }
    return bytes;
}

}  // namespace

std::vector<std::string_view> logrelay::segments(std::string_view header, std::string_view body,
                                                 std::size_t size) {
    std::vector<std::string_view> pieces{header};
    while (!body.empty() && pieces.size() < kMaxSegments) {
        std::string_view piece = body;
        if (body.size() > size) {
            piece = body.substr(body.size() - size);
            if (const std::size_t line_end = piece.find('\n'); line_end < size - 1) {
                piece.remove_prefix(line_end + 1);
            }
        }
        pieces.push_back(piece);
        body.remove_suffix(piece.size());
    }
    return pieces;
}

relay::PartSize relay::part_size(std::size_t remaining, std::size_t budget, std::size_t id_length,
                                 std::size_t segment, std::size_t part) {
    const std::size_t values = id_length + digits(segment) + digits(part);
    if (remaining <= capacity(budget, kLastPartFrame + values + digits(part + 1))) {
        return {remaining, true};
    }
    // Only a last part closes the segment, so a byte is left over for it.
    return {std::min(capacity(budget, kPartFrame + values), remaining - 1), false};
}

OutgoingLog::OutgoingLog(std::string_view header, std::string_view body) {
    for (const std::string_view piece : logrelay::segments(header, body, kSegmentSize)) {
        segments_.push_back(core::wire::deflate(bytes_of(piece)));
    }
}

std::optional<OutgoingLog::Part> OutgoingLog::next_part(std::size_t budget, std::size_t id_length) {
    const ByteView rest = ByteView(segments_[segment_]).subspan(offset_);
    const auto [bytes, last] = relay::part_size(rest.size(), budget, id_length, segment_, part_);
    if (bytes == 0) {
        return std::nullopt;
    }
    const Part part{segment_, part_, rest.first(bytes), last};
    ++parts_sent_;
    if (last) {
        seek(segment_ + 1);
    } else {
        offset_ += bytes;
        ++part_;
    }
    return part;
}

void OutgoingLog::seek(std::size_t segment) {
    segment_ = std::min(segment, segments_.size());
    offset_ = 0;
    part_ = 0;
}

std::size_t OutgoingLog::percent() const {
    const std::size_t total = total_bytes();
    return total == 0 ? 0 : std::min<std::size_t>(99, (bytes_before(segment_) + offset_) * 100 / total);
}

std::size_t OutgoingLog::bytes_before(std::size_t segment) const {
    std::size_t bytes = 0;
    for (const Bytes& earlier : std::span(segments_).first(segment)) {
        bytes += earlier.size();
    }
    return bytes;
}

}  // namespace quilm::engine
