#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "base/time.h"

// Keeps the lists of the saved state from growing without end. Each has its oldest entry first.
namespace quilm::engine::model {

template <typename T>
void keep_newest(std::vector<T>& list, std::size_t limit) {
    if (list.size() > limit) {
        list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(limit));
    }
}

// Appends the keys that the list does not hold yet.
void append_new_keys(std::vector<std::string>& list, std::span<const std::string> keys);

// Whether something from `since` has waited longer than the week that anything waits for the phone.
bool waited_too_long(Millis since, Millis now);

}  // namespace quilm::engine::model
