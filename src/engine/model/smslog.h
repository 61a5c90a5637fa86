#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "engine/model/text.h"

namespace quilm::engine {

// A complete list of the phone's text log, ready to merge.
struct SmslogList {
    std::vector<SmsRow> rows;      // without those of deleted texts
    bool replace = true;           // false for a list that only adds to what is stored
    std::optional<Millis> newest;  // the newest row as the phone sent it, deleted or not
    KeySet keep;                   // ids of stored texts that outlive a replacing list
};

namespace model {

// The stored texts after the list, oldest first. A live text gives way to the row that is the same message.
std::vector<Text> merge_smslog(std::span<const Text> stored, const SmslogList& list, std::string_view cc);

// The ids of the stored texts from before a list that does not reach back as far as the phone's history.
KeySet keep_old_texts(std::span<const Text> stored, std::span<const SmsRow> rows, std::string_view v);

}  // namespace model
}  // namespace quilm::engine
