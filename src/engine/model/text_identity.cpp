/*
 * Derives the keys by which a text is recognised, and finds a stored text by its content when no
 * key leads to it. A text has up to two keys: a live key, taken from live_id or else from its own
 * id, and a row key, built from its row id and date. text_keys gathers both and any_key_in tests
 * them against a set. match_stored_text goes by direction, number, body fingerprint and nearness
 * in time instead.
 */
#include "engine/model/text_identity.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/bytes.h"
#include "base/text.h"
#include "core/crypto.h"
#include "engine/model/numbers.h"

namespace quilm::engine::sms_state {
namespace {

constexpr std::size_t kFingerprintBytes = 12;
// The largest signed 64-bit integer has 19 digits; a longer run is refused both as a row id and as
// the date in a row key.
constexpr std::size_t kMaxRowDigits = 19;

// An id of the form "p:<tag>:<key>" is known on the other devices by its key alone.
constexpr std::string_view kTaggedPrefix = "p:";
constexpr std::size_t kTagDigits = 8;

bool is_row_digits(std::string_view digits) {
    return !digits.empty() && digits.size() <= kMaxRowDigits &&
           std::ranges::all_of(digits, text::is_ascii_digit);
}

// In p:0a1b2c3d:xyz the second colon sits at index 10 and the key is xyz. An id with nothing after
// that colon comes back whole, so stripping a tag cannot leave an empty key.
std::string_view without_tag(std::string_view id) {
    constexpr std::size_t kColon = kTaggedPrefix.size() + kTagDigits;
    const bool tagged = id.size() > kColon + 1 && id.starts_with(kTaggedPrefix) && id[kColon] == ':' &&
                        model::is_hex_id(id.substr(kTaggedPrefix.size(), kTagDigits));
    return tagged ? id.substr(kColon + 1) : id;
}

}  // namespace

std::string body_fp(std::string_view body) {
    const auto digest = core::crypto::sha256(bytes_of(body));
    return to_hex(ByteView(digest).first(kFingerprintBytes));
}

bool is_log_text_id(std::string_view id) {
    return id.starts_with('b') && is_row_digits(id.substr(1));
}

bool has_bridge_row(const Text& text) {
    return text.bridge_id && !text.bridge_id->empty();
}

// A bridge_id wins over the digits in the id and is returned unchecked; row_key does the checking
// for digits.
std::optional<std::string_view> row_text(const Text& text) {
    if (has_bridge_row(text)) {
        return *text.bridge_id;
    }
    if (is_log_text_id(text.id)) {
        return std::string_view(text.id).substr(1);
    }
    return std::nullopt;
}

std::optional<std::int64_t> row_number(const Text& text) {
    return text::parse_int<std::int64_t>(row_text(text).value_or(""));
}

std::optional<std::string_view> live_key(std::string_view id) {
    if (id.empty() || is_log_text_id(id)) {
        return std::nullopt;
    }
    return without_tag(id);
}

// A live_id that is empty or looks like a log id yields no key, and the text's own id is tried
// next.
std::optional<std::string_view> live_key(const Text& text) {
    const auto key = text.live_id ? live_key(*text.live_id) : std::nullopt;
    return key ? key : live_key(text.id);
}

// Row 42 dated 1700000000000 gives b42@1700000000000. A date below 1 gives no key, because the
// date is what tells two uses of one row id apart.
std::optional<std::string> row_key(std::string_view row, Millis date) {
    if (!is_row_digits(row) || date < 1) {
        return std::nullopt;
    }
    return 'b' + std::string(row) + '@' + std::to_string(date);
}

std::optional<std::string> row_key(const Text& text) {
    return row_key(row_text(text).value_or(""), text.date);
}

bool is_row_key(std::string_view key) {
    const std::size_t at = key.find('@');
    return at != std::string_view::npos && is_log_text_id(key.substr(0, at)) &&
           is_row_digits(key.substr(at + 1));
}

std::vector<std::string> text_keys(const Text& text) {
    std::vector<std::string> keys;
    if (const auto live = live_key(text)) {
        keys.emplace_back(*live);
    }
    if (auto row = row_key(text)) {
        keys.push_back(std::move(*row));
    }
    return keys;
}

std::vector<std::string> text_keys(const TextRefs& texts) {
    std::vector<std::string> keys;
    for (const Text* text : texts) {
        std::ranges::move(text_keys(*text), std::back_inserter(keys));
    }
    return keys;
}

bool any_key_in(const Text& text, const KeySet& keys) {
    return !keys.empty() &&
           std::ranges::any_of(text_keys(text), [&](const std::string& key) { return keys.contains(key); });
}

bool is_pure_row_text(const Text& text) {
    return row_text(text) && !live_key(text);
}

bool has_no_row(const Text& text) {
    return !row_text(text);
}

const Text* match_stored_text(std::span<const Text> texts, const KeySet& skip, const TextLikeness& likeness,
                              bool (*test)(const Text&), std::string_view cc) {
    if (likeness.num.empty() || likeness.fp.empty()) {
        return nullptr;
    }
    const std::string key = model::number_key(likeness.num, cc);
    const Text* nearest = nullptr;
    // The bound is exclusive and shrinks to the best distance so far, so of two equally near texts
    // the earlier in the span wins. The body is hashed last, for the few texts that pass the other
    // tests.
    Millis to_beat = model::same_text_window(likeness.incoming);
    for (const Text& text : texts) {
        const Millis distance = apart(text.date, likeness.ts);
        if (distance < to_beat && text.is_settled() && text.incoming == likeness.incoming && test(text) &&
            !skip.contains(text.id) && model::number_key(text.peer, cc) == key &&
            body_fp(text.body) == likeness.fp) {
            nearest = &text;
            to_beat = distance;
        }
    }
    return nearest;
}

}  // namespace quilm::engine::sms_state
