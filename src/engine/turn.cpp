#include "engine/turn.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"

namespace quilm::engine {
namespace {

constexpr log::Target kLog{"quilm_engine::engine"};

constexpr Millis kSaveInterval = 2 * kSecond;
constexpr std::size_t kMaxLogLines = 500;
constexpr std::ptrdiff_t kLinesTrimmedAtOnce = 100;

// A stranger can cause 75 lines a second. These bounds leave a log that still shows what the phone did.
constexpr std::size_t kUnprovenLinesPerSecond = 3;
constexpr std::size_t kMaxUnprovenLines = 50;

}  // namespace

Turn::Turn(Millis now, core::Random& random, Snapshot snapshot)
    : now_(now), random_(random), snapshot_(std::move(snapshot)) {}

std::vector<Effect> Turn::take_effects() {
    if (save_due()) {
        save();
    }
    for (const std::string_view view : changed_views_) {
        push_effect(effect::Changed{std::string(view)});
    }
    changed_views_.clear();
    return std::exchange(effects_, {});
}

void Turn::push_effect(Effect effect) {
    effects_.push_back(std::move(effect));
}

void Turn::changed(std::string_view view) {
    if (std::ranges::find(changed_views_, view) == changed_views_.end()) {
        changed_views_.push_back(view);
    }
}

void Turn::note_str(std::string line) {
    kLog.info("{}", line);
    append(std::move(line), false);
}

void Turn::note_unproven_str(fmt::string_view format, std::string line) {
    const std::string_view key(format.data(), format.size());
    auto held = std::ranges::find(held_, key, &Held::format);
    // What is owed for the format goes first, even when the line itself must then wait.
    if (held != held_.end() && room_for_unproven()) {
        write_sum(*held);
        held_.erase(held);
        held = held_.end();
    }
    if (held == held_.end()) {
        if (room_for_unproven()) {
            write_unproven(std::move(line));
            return;
        }
        held = held_.insert(held_.end(), Held{.format = std::string(key)});
    }
    held->last_line = std::move(line);
    ++held->count;
}

void Turn::sum_held_lines() {
    while (!held_.empty() && room_for_unproven()) {
        write_sum(held_.front());
        held_.erase(held_.begin());
    }
}

bool Turn::room_for_unproven() {
    // After the clock has been set back, the lines written "later" are no reason to wait.
    while (!unproven_written_.empty() &&
           (now_ < unproven_written_.front() || elapsed(unproven_written_.front(), now_) >= kSecond)) {
        unproven_written_.pop_front();
    }
    return unproven_written_.size() < kUnprovenLinesPerSecond;
}

// The last of them stands for them all: a lone one is written as it was.
void Turn::write_sum(const Held& held) {
    write_unproven(held.count == 1 ? held.last_line
                                   : fmt::format("{} … and {} more like it", held.last_line, held.count - 1));
}

void Turn::write_unproven(std::string line) {
    unproven_written_.push_back(now_);
    kLog.info("{}", line);
    if (unproven_kept_ == kMaxUnprovenLines) {
        const auto oldest = std::ranges::find(unproven_, true);
        log_.erase(log_.begin() + (oldest - unproven_.begin()));
        unproven_.erase(oldest);
        --unproven_kept_;
    }
    append(std::move(line), true);
}

void Turn::append(std::string line, bool unproven) {
    log_.push_back(text::escaped_line(line));
    unproven_.push_back(unproven);
    unproven_kept_ += unproven ? 1 : 0;
    if (log_.size() > kMaxLogLines) {
        const auto trimmed = unproven_.begin() + kLinesTrimmedAtOnce;
        unproven_kept_ -= static_cast<std::size_t>(std::count(unproven_.begin(), trimmed, true));
        unproven_.erase(unproven_.begin(), trimmed);
        log_.erase(log_.begin(), log_.begin() + kLinesTrimmedAtOnce);
    }
}

void Turn::save() {
    push_effect(effect::Save{snapshot_()});
    dirty_ = false;
    last_save_ = now_;
}

bool Turn::save_due() const {
    // After the clock has been set back, waiting for it to catch up could take hours.
    return dirty_ && (now_ < last_save_ || elapsed(last_save_, now_) >= kSaveInterval);
}

}  // namespace quilm::engine
