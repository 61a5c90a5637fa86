#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "engine/model/text.h"

// How one text is recognised across this computer, the phone's log and the user's other devices.
namespace quilm::engine::sms_state {

// Stands for a body in what is stored and sent about a deleted text.
std::string body_fp(std::string_view body);

// The phone named the text's row in its log. Of a text from the log, the id alone also names it.
bool has_bridge_row(const Text& text);

// The id of the text's row in the phone's log. The view points into the text.
std::optional<std::string_view> row_text(const Text& text);
std::optional<std::int64_t> row_number(const Text& text);

// True for "b" and digits: the id of a text taken from the log.
bool is_log_text_id(std::string_view id);

// The id under which the phone knew the text live. The view points into the argument.
std::optional<std::string_view> live_key(std::string_view id);
std::optional<std::string_view> live_key(const Text& text);

// Names a row for good, as "b<row>@<date>": the id alone will not do, since the phone reuses ids.
std::optional<std::string> row_key(std::string_view row, Millis date);
std::optional<std::string> row_key(const Text& text);
bool is_row_key(std::string_view key);

// The live key, then the row key, as far as the text has them.
std::vector<std::string> text_keys(const Text& text);
std::vector<std::string> text_keys(const TextRefs& texts);
bool any_key_in(const Text& text, const KeySet& keys);

bool is_pure_row_text(const Text& text);
bool has_no_row(const Text& text);

// A text described by its content, for when no id leads to it.
struct TextLikeness {
    std::string num;
    std::string fp;
    Millis ts = 0;
    bool incoming = false;
};

// The settled text nearest in time that has this likeness, passes `test`, and whose id is not in `skip`.
const Text* match_stored_text(std::span<const Text> texts, const KeySet& skip, const TextLikeness& likeness,
                              bool (*test)(const Text&), std::string_view cc);

}  // namespace quilm::engine::sms_state
