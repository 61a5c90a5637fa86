#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace quilm::engine {

namespace logrelay {

// The header, then the body in pieces of at most `size` bytes, cut at line ends. The newest lines come
// first, so that a relay that breaks off has delivered what matters most.
std::vector<std::string_view> segments(std::string_view header, std::string_view body, std::size_t size);

}  // namespace logrelay

namespace relay {

struct PartSize {
    std::size_t bytes = 0;  // none when the budget is too small for any
    bool last = false;      // of its segment

    bool operator==(const PartSize&) const = default;
};

// How much of what remains of a segment fits into one "lg_part" that is at most `budget` long once sealed.
PartSize part_size(std::size_t remaining, std::size_t budget, std::size_t id_length, std::size_t segment,
                   std::size_t part);

}  // namespace relay

// A log on its way to the phone: its compressed segments, and how far we have come through them.
class OutgoingLog {
public:
    struct Part {
        std::size_t segment;
        std::size_t index;
        ByteView bytes;
        bool last;  // of its segment
    };

    OutgoingLog() = default;
    OutgoingLog(std::string_view header, std::string_view body);

    // Must not be called once all is sent. Nothing when the budget is too small to carry a part.
    std::optional<Part> next_part(std::size_t budget, std::size_t id_length);

    // Goes on from the start of a segment.
    void seek(std::size_t segment);

    bool all_sent() const { return segment_ == segments_.size(); }
    std::size_t segment_count() const { return segments_.size(); }
    std::size_t segments_sent() const { return segment_; }
    std::size_t parts_sent() const { return parts_sent_; }
    std::size_t total_bytes() const { return bytes_before(segments_.size()); }

    // Never 100: that is for the phone to say.
    std::size_t percent() const;

private:
    std::size_t bytes_before(std::size_t segment) const;

    std::vector<Bytes> segments_;
    std::size_t segment_ = 0;
    std::size_t offset_ = 0;
    std::size_t part_ = 0;
    std::size_t parts_sent_ = 0;
};

}  // namespace quilm::engine
