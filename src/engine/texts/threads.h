#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "engine/model/text.h"

// A thread is the conversation with one party: the texts whose peers share a number key, in stored order.
namespace quilm::engine::threads {

TextRefs with_key(std::span<const Text> texts, std::string_view key, std::string_view cc);
std::map<std::string, TextRefs> by_key(std::span<const Text> texts, std::string_view cc);

// The last of the texts with the greatest date. There must be at least one.
const Text& newest(const TextRefs& texts);

}  // namespace quilm::engine::threads
