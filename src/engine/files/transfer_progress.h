#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "base/json_fwd.h"
#include "base/time.h"
#include "engine/files/transfer_messages.h"

namespace quilm::engine {

// Sizes are logged in whole megabytes of this many bytes.
constexpr std::uint64_t kMegabyte = 1'000'000;

// What a transfer consists of, how far it has come and how fast it goes.
class TransferProgress {
public:
    TransferProgress() = default;
    // For an offer, whose names come only with the first connection.
    TransferProgress(std::uint64_t count, std::uint64_t total) : count_(count), total_(total) {}
    explicit TransferProgress(std::vector<NamedSize> files) { set_files(std::move(files)); }

    void set_files(std::vector<NamedSize> files);
    void advance(Millis now, std::uint64_t moved, std::uint64_t done);

    std::uint64_t count() const { return count_; }
    std::uint64_t total() const { return total_; }
    std::uint64_t moved() const { return moved_; }
    std::uint64_t done() const { return done_; }

    // Its keys of the "files" view.
    Json view(bool moving) const;

private:
    struct Sample {
        Millis time;
        std::uint64_t moved;
    };

    double bytes_per_second() const;
    std::uint64_t percent() const;

    std::vector<NamedSize> names_;
    std::deque<Sample> samples_;
    std::uint64_t count_ = 0;
    std::uint64_t total_ = 0;
    std::uint64_t moved_ = 0;
    std::uint64_t done_ = 0;
};

}  // namespace quilm::engine
