#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "base/bytes.h"

namespace quilm::app {

// A piece of a file that travels, and is verified, on its own.
struct Segment {
    static constexpr std::uint64_t kSize = 8 * kMiB;

    std::size_t file = 0;
    std::uint64_t offset = 0;
    std::optional<std::uint64_t> length;  // none for a file of unknown size, which comes in one piece
};

// What a transfer has moved and what is left. Segments are made as they are asked for, since a size is
// only the phone's word. Any thread may use it.
class Ledger {
public:
    // Counts a segment's bytes while they flow, and takes them back unless it arrives.
    class Tally {
    public:
        Tally(Ledger& ledger, const Segment& segment) : ledger_(ledger), segment_(segment) {}
        Tally(const Tally&) = delete;
        Tally& operator=(const Tally&) = delete;
        ~Tally() { ledger_.bytes_held_ -= bytes_; }

        void add(std::uint64_t bytes);
        std::uint64_t bytes() const { return bytes_; }

        // True when this was the last segment that its file lacked.
        bool arrived();

    private:
        Ledger& ledger_;
        Segment segment_;
        std::uint64_t bytes_ = 0;
    };

    void add_file(std::optional<std::uint64_t> size);
    std::optional<std::uint64_t> size(std::size_t file) const;

    // How many connections the files are worth.
    std::size_t connections(std::size_t most) const;

    // Each pass goes once, in order, through the segments that have not arrived.
    void begin_pass();
    std::optional<Segment> next_segment();

    // Forgets what has arrived of a file that turned out to have another size.
    void start_over(std::size_t file, std::uint64_t size);
    void mark_gone(std::size_t file);
    void mark_finished(std::size_t file);

    // The files that have all their segments, but are not finished.
    std::vector<std::size_t> awaiting_finish() const;

    // What the user is shown, which never goes back: bytes that a lost connection took back are not counted
    // again when they come once more.
    std::uint64_t bytes_moved() const { return bytes_moved_; }
    std::uint64_t files_finished() const { return count(Fate::Finished); }
    std::uint64_t files_gone() const { return count(Fate::Gone); }

private:
    enum class Fate { Open, Finished, Gone };

    struct File {
        std::optional<std::uint64_t> size;
        std::set<std::uint64_t> arrived;  // by offset
        std::uint64_t arrived_bytes = 0;
        Fate fate = Fate::Open;

        std::uint64_t segments() const;
        bool whole() const { return fate == Fate::Open && arrived.size() == segments(); }
    };

    std::uint64_t count(Fate fate) const;
    void hold(std::uint64_t bytes);

    mutable std::mutex mutex_;
    std::vector<File> files_;
    std::size_t next_file_ = 0;
    std::uint64_t next_index_ = 0;
    std::atomic<std::uint64_t> bytes_held_ = 0;   // of segments that arrived, or are arriving
    std::atomic<std::uint64_t> bytes_moved_ = 0;  // the most that were ever held
};

}  // namespace quilm::app
