#pragma once

#include <span>
#include <string>
#include <unordered_map>

#include "base/time.h"
#include "engine/model/text.h"

namespace quilm::engine {

// When each text key was marked.
using Marks = std::unordered_map<std::string, Millis>;

// Texts lately read or deleted, remembered because word of that can overtake the text itself.
struct RecentMarks {
    Marks read_marks;
    Marks gone_marks;

    bool operator==(const RecentMarks&) const = default;
};

namespace sms_state {

void note_seen_remote(RecentMarks& marks, std::span<const std::string> keys, Millis now);
void note_hidden_remote(RecentMarks& marks, std::span<const std::string> keys, Millis now);
void clear_remote_marks(RecentMarks& marks);

// Whether one of the text's keys has a mark that still holds. Serves for read marks too.
bool deleted_lately(const Marks& marks, const Text& text, Millis now);

}  // namespace sms_state
}  // namespace quilm::engine
