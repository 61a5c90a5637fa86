#include "engine/model/bounded.h"

#include <unordered_set>

namespace quilm::engine::model {

void append_new_keys(std::vector<std::string>& list, std::span<const std::string> keys) {
    if (keys.empty()) {
        return;
    }
    std::unordered_set<std::string> held(list.begin(), list.end());
    for (const std::string& key : keys) {
        if (held.insert(key).second) {
            list.push_back(key);
        }
    }
}

bool waited_too_long(Millis since, Millis now) {
    constexpr Millis kLongestWait = 7 * kDay;
    return elapsed(since, now) > kLongestWait;
}

}  // namespace quilm::engine::model
