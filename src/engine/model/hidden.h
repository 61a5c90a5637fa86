#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "engine/model/deletion.h"
#include "engine/model/text.h"
#include "engine/model/text_identity.h"

namespace quilm::engine {

// One deleted text: by its row or, until that is known, by its peer and the fingerprint of its words.
struct HiddenText {
    std::optional<std::string> row;
    std::string peer;
    std::string words;
    Millis date = 0;
    bool incoming = false;

    bool operator==(const HiddenText&) const = default;
};

// A conversation deleted up to a point.
struct HiddenThread {
    std::string peer;
    Millis up_to = 0;
    std::optional<std::int64_t> up_to_row;

    // Widens this entry to cover what `other` covers.
    void merge(const HiddenThread& other);
    bool covers(const SmsRow& row) const;

    bool operator==(const HiddenThread&) const = default;
};

// What a deletion on another device comes to here.
struct RemoteHideResult {
    std::vector<std::string> row_keys;
    std::vector<sms_state::TextLikeness> lives;  // texts whose rows are not known yet
    KeySet removed;                              // ids of stored texts
};

// The texts that were deleted, kept so that they stay away when the phone lists them again. Every list is
// bounded and has its oldest entry first.
struct Hidden {
    std::vector<HiddenText> texts;
    std::vector<HiddenThread> threads;
    std::vector<std::string> rows;  // row keys

    void add_text(const Text& text);
    void add_live(const sms_state::TextLikeness& likeness, std::string_view cc);
    void add_thread(HiddenThread thread, std::string_view cc);
    void add_rows(std::span<const std::string> keys);
    void hide_thread(const TextRefs& thread, std::string_view peer, std::string_view cc);
    void apply_gone(const RemoteHideResult& result, std::span<const Gone> gone, std::string_view cc);

    // Gives up on the deleted texts whose rows never came.
    void drop_stale(Millis now);

    // The ids of the rows to leave out of the phone's list. A deleted text that meets its row here is known
    // by that row from then on.
    KeySet filter_smslog(std::span<const SmsRow> list, std::span<const Text> stored, Millis now,
                         std::string_view cc);

    bool operator==(const Hidden&) const = default;
};

}  // namespace quilm::engine
