#include "engine/model/recent_marks.h"

#include <algorithm>

#include "engine/model/text_identity.h"

namespace quilm::engine::sms_state {
namespace {

constexpr Millis kMarkLifetime = 15 * kMinute;

bool holds(Millis marked_at, Millis now) {
    return elapsed(marked_at, now) <= kMarkLifetime;
}

void note(Marks& marks, std::span<const std::string> keys, Millis now) {
    std::erase_if(marks, [now](const auto& mark) { return !holds(mark.second, now); });
    for (const std::string& key : keys) {
        if (!key.empty()) {
            marks[key] = now;
        }
    }
}

}  // namespace

void note_seen_remote(RecentMarks& marks, std::span<const std::string> keys, Millis now) {
    note(marks.read_marks, keys, now);
}

void note_hidden_remote(RecentMarks& marks, std::span<const std::string> keys, Millis now) {
    note(marks.gone_marks, keys, now);
}

void clear_remote_marks(RecentMarks& marks) {
    marks = {};
}

bool deleted_lately(const Marks& marks, const Text& text, Millis now) {
    return std::ranges::any_of(text_keys(text), [&](const std::string& key) {
        const auto mark = marks.find(key);
        return mark != marks.end() && holds(mark->second, now);
    });
}

}  // namespace quilm::engine::sms_state
