#include "app/ft/ledger.h"

#include <algorithm>
#include <utility>

#include "base/saturate.h"

namespace quilm::app {
namespace {

// Below this, a second handshake costs more than it gains.
constexpr std::uint64_t kParallelFrom = 2 * kMiB;

}  // namespace

void Ledger::Tally::add(std::uint64_t bytes) {
    bytes_ += bytes;
    ledger_.hold(bytes);
}

bool Ledger::Tally::arrived() {
    const std::lock_guard lock(ledger_.mutex_);
    File& file = ledger_.files_[segment_.file];
    file.arrived.insert(segment_.offset);
    file.arrived_bytes += std::exchange(bytes_, 0);
    return file.whole();
}

std::uint64_t Ledger::File::segments() const {
    return size.value_or(0) == 0 ? 1 : (*size - 1) / Segment::kSize + 1;
}

void Ledger::add_file(std::optional<std::uint64_t> size) {
    const std::lock_guard lock(mutex_);
    files_.push_back({.size = size});
}

std::optional<std::uint64_t> Ledger::size(std::size_t file) const {
    const std::lock_guard lock(mutex_);
    return files_[file].size;
}

std::size_t Ledger::connections(std::size_t most) const {
    const std::lock_guard lock(mutex_);
    std::uint64_t bytes = 0;
    std::uint64_t segments = 0;
    for (const File& file : files_) {
        bytes = sat::add(bytes, file.size.value_or(0));
        segments = sat::add(segments, file.segments());
    }
    return bytes < kParallelFrom ? 1 : std::min(sat::cast<std::size_t>(segments), most);
}

void Ledger::begin_pass() {
    const std::lock_guard lock(mutex_);
    next_file_ = 0;
    next_index_ = 0;
}

std::optional<Segment> Ledger::next_segment() {
    const std::lock_guard lock(mutex_);
    for (; next_file_ < files_.size(); ++next_file_, next_index_ = 0) {
        const File& file = files_[next_file_];
        while (file.fate == Fate::Open && next_index_ < file.segments()) {
            Segment segment{.file = next_file_, .offset = next_index_++ * Segment::kSize};
            if (file.size) {
                segment.length = std::min(Segment::kSize, *file.size - segment.offset);
            }
            if (!file.arrived.contains(segment.offset)) {
                return segment;
            }
        }
    }
    return std::nullopt;
}

void Ledger::start_over(std::size_t file, std::uint64_t size) {
    const std::lock_guard lock(mutex_);
    bytes_held_ -= files_[file].arrived_bytes;
    files_[file] = {.size = size, .fate = files_[file].fate};
}

void Ledger::mark_gone(std::size_t file) {
    const std::lock_guard lock(mutex_);
    files_[file].fate = Fate::Gone;
}

void Ledger::mark_finished(std::size_t file) {
    const std::lock_guard lock(mutex_);
    files_[file].fate = Fate::Finished;
}

std::vector<std::size_t> Ledger::awaiting_finish() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::size_t> waiting;
    for (std::size_t file = 0; file < files_.size(); ++file) {
        if (files_[file].whole()) {
            waiting.push_back(file);
        }
    }
    return waiting;
}

void Ledger::hold(std::uint64_t bytes) {
    const std::uint64_t held = bytes_held_ += bytes;
    std::uint64_t moved = bytes_moved_;
    while (held > moved && !bytes_moved_.compare_exchange_weak(moved, held)) {
    }
}

std::uint64_t Ledger::count(Fate fate) const {
    const std::lock_guard lock(mutex_);
    return static_cast<std::uint64_t>(std::ranges::count(files_, fate, &File::fate));
}

}  // namespace quilm::app
