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
    log_.push_back(text::escaped_line(line));
    if (log_.size() > kMaxLogLines) {
        log_.erase(log_.begin(), log_.begin() + kLinesTrimmedAtOnce);
    }
}

void Turn::note_unproven_str(fmt::string_view, std::string line) {
    note_str(std::move(line));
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
