/*
 * Keeps the byte and file counts of one transfer and turns them into JSON for the "files" view.
 * set_files fixes the total, each advance replaces the counts and adds a timed sample, and view
 * derives percent, rate and time left from them.
 */
#include "engine/files/transfer_progress.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "base/json.h"
#include "base/saturate.h"
#include "base/text.h"

namespace quilm::engine {
namespace {

constexpr Millis kRateWindow = 4 * kSecond;
constexpr std::size_t kMostNamesShown = 50;
// The most seconds that the pages, whose numbers are doubles, still hold exactly.
constexpr double kLongestEta = 0x1p53;

Json file_name_rows(std::span<const NamedSize> names) {
    Json rows = Json::array();
    for (const NamedSize& file : names.first(std::min(names.size(), kMostNamesShown))) {
        rows.push_back({{"n", text::without_hidden(file.name)}, {"s", file.size}});
    }
    return rows;
}

}  // namespace

void TransferProgress::set_files(std::vector<NamedSize> files) {
    names_ = std::move(files);
    count_ = names_.size();
    total_ = 0;
    for (const NamedSize& file : names_) {
        total_ = sat::add(total_, file.size);
    }
}

void TransferProgress::advance(Millis now, std::uint64_t moved, std::uint64_t done) {
    moved_ = moved;
    done_ = done;
    samples_.push_back({now, moved});
    // The sample just added carries the time now and stays, so the deque is not empty once advance
    // has run.
    std::erase_if(samples_, [now](const Sample& sample) { return apart(sample.time, now) > kRateWindow; });
}

Json TransferProgress::view(bool moving) const {
    const double rate = moving ? bytes_per_second() : 0.0;
    Json eta;
    // The second test keeps the unsigned subtraction below from wrapping. If either test fails,
    // eta stays null.
    if (rate > 1 && moved_ < total_) {
        eta = std::llround(std::min(static_cast<double>(total_ - moved_) / rate, kLongestEta));
    }
    return {{"percent", percent()}, {"total", total_}, {"moved", moved_}, {"count", count_},
            {"done", done_},        {"rate", rate},    {"eta", eta},      {"names", file_name_rows(names_)}};
}

double TransferProgress::bytes_per_second() const {
    // A single sample, or several of the same moment, would lead to a division by zero.
    if (samples_.empty() || samples_.front().time >= samples_.back().time) {
        return 0;
    }
    const auto bytes = static_cast<double>(sat::sub(samples_.back().moved, samples_.front().moved));
    // With 6,000,000 bytes between samples 3 s apart, this gives 2,000,000.
    return bytes * kSecond / static_cast<double>(samples_.back().time - samples_.front().time);
}

std::uint64_t TransferProgress::percent() const {
    // Moved bytes beyond the total still count as 100, and 250 of 1,000 give 25.
    return total_ == 0 ? 0 : sat::mul(std::min(moved_, total_), 100) / total_;
}

}  // namespace quilm::engine
