/*
 * Groups texts by the number key of their peer. The results point into the given texts, so they
 * hold only until that storage changes.
 */
#include "engine/texts/threads.h"

#include <algorithm>

#include "engine/model/numbers.h"

namespace quilm::engine::threads {

TextRefs with_key(std::span<const Text> texts, std::string_view key, std::string_view cc) {
    TextRefs thread;
    for (const Text& text : texts) {
        if (model::number_key(text.peer, cc) == key) {
            thread.push_back(&text);
        }
    }
    return thread;
}

std::map<std::string, TextRefs> by_key(std::span<const Text> texts, std::string_view cc) {
    std::map<std::string, TextRefs> all;
    for (const Text& text : texts) {
        all[model::number_key(text.peer, cc)].push_back(&text);
    }
    return all;
}

// max_element keeps the first of equals, so the walk runs backwards: of dates 5, 9, 9 it returns
// the third text.
const Text& newest(const TextRefs& texts) {
    return **std::ranges::max_element(texts.rbegin(), texts.rend(), {}, &Text::date);
}

}  // namespace quilm::engine::threads
