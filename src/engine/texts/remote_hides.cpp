/*
 * Reads the phone's report of deleted texts, finds the stored texts it means and removes them.
 * parse_hide_message turns the JSON into entries of four kinds: rows, live texts, names and cuts.
 * apply_remote_hides hands them one by one to a Chooser, which gathers ids, row keys and
 * likenesses in a single RemoteHideResult. The removal waits until the last entry is done, because
 * the Chooser looks through stores.texts itself and not a copy.
 */
#include "engine/texts/remote_hides.h"

#include <algorithm>
#include <utility>

#include "base/json.h"
#include "base/overloaded.h"
#include "base/text.h"
#include "engine/model/numbers.h"
#include "engine/model/text_identity.h"
#include "engine/texts/threads.h"
#include "engine/texts/unread.h"

namespace quilm::engine::sms_state {
namespace {

// Finds the stored texts that each entry stands for.
class Chooser {
public:
    Chooser(std::span<const Text> texts, std::string_view cc, RemoteHideResult& result)
        : texts_(texts), cc_(cc), result_(result) {}

    // Tries the live key first, then the content, where only texts known by their row alone
    // qualify. If the text is not here, or is here without a row, there is no row key to remember,
    // so its likeness is kept in its place, provided it has a number and a fingerprint.
    void operator()(const Live& live) {
        const TextLikeness likeness{live.num, live.fp, live.ts, !live.out};
        const Text* found = first_where([&](const Text& text) { return live_key(text) == live.id; });
        if (!found) {
            // Texts already chosen are skipped, so two entries with the same content lead to two
            // texts and not twice to one.
            found = match_stored_text(texts_, result_.removed, likeness, is_pure_row_text, cc_);
        }
        choose(found);
        if (found && row_text(*found)) {
            remember_row(row_key(*found));
        } else if (!live.num.empty() && !live.fp.empty()) {
            result_.lives.push_back(likeness);
        }
    }

    void operator()(const gone::Row& row) {
        // Remembered even when no stored text matches, so the result also names rows that are not
        // here.
        remember_row(row_key(row.b, row.ts));
        // The id alone is not enough, since the phone reuses it. For row 7 dated 50000, a stored
        // row 7 of the same direction dated 51000 matches, and one dated 51001 does not.
        const Text* by_row = first_where([&](const Text& text) {
            return row_text(text) == row.b && text.incoming != row.out &&
                   apart(text.date, row.ts) <= model::kSameRowWindow;
        });
        choose(by_row);
        // The same text may be here live, instead of its row or beside it.
        if (!row.id.empty()) {
            // When the row itself was found, only a text without a row may be chosen beside it;
            // one that has its own row stays.
            choose(first_where(
                [&](const Text& text) { return live_key(text) == row.id && (!by_row || has_no_row(text)); }));
        } else if (!by_row) {
            choose(match_stored_text(texts_, result_.removed, {row.num, row.fp, row.ts, !row.out}, has_no_row,
                                     cc_));
        }
    }

    // Goes through all texts without stopping at the first match, because several may carry one of
    // the keys. A text still going out, or failed, is left alone even if its key is named.
    void operator()(const gone::Names& names) {
        const KeySet keys(names.keys.begin(), names.keys.end());
        for (const Text& text : texts_) {
            if (text.is_settled() && any_key_in(text, keys)) {
                choose(&text);
            }
        }
    }

    void operator()(const gone::Cut& cut) {
        for (const Text* text : threads::with_key(texts_, model::number_key(cut.peer, cc_), cc_)) {
            if (text->is_settled() && is_inside(*text, cut)) {
                choose(text);
                remember_row(row_key(*text));
            }
        }
    }

private:
    // A cut has two limits. With row 90, ts 5000 and old 3000, a text of row 88 dated 4000 is
    // inside and one of row 91 is not. A text without a row is judged by old alone, so dated 4000
    // it stays and dated 3000 it goes.
    static bool is_inside(const Text& text, const gone::Cut& cut) {
        if (has_no_row(text)) {
            return text.date <= cut.old;
        }
        const auto row = row_number(text);
        return row && *row <= cut.row && text.date <= cut.ts;
    }

    template <class Test>
    const Text* first_where(Test test) const {
        const auto found = std::ranges::find_if(texts_, test);
        return found == texts_.end() ? nullptr : &*found;
    }

    void choose(const Text* text) {
        if (text) {
            result_.removed.insert(text->id);
        }
    }

    void remember_row(std::optional<std::string> key) {
        if (key) {
            result_.row_keys.push_back(std::move(*key));
        }
    }

    std::span<const Text> texts_;
    std::string_view cc_;
    RemoteHideResult& result_;
};

Live read_live(const Json& item) {
    return {json::text(item, "id"), json::text(item, "num"), json::text(item, "fp"),
            json::integer(item, "ts"), json::is_one(item, "out")};
}

}  // namespace

std::vector<std::string> message_ids(const Json& message) {
    std::vector<std::string> ids = json::texts(message, "ids");
    std::erase_if(ids, [](const std::string& id) { return text::trim(id).empty() || is_log_text_id(id); });
    return ids;
}

std::vector<Gone> parse_hide_message(const Json& message) {
    std::vector<Gone> entries;
    for (const Json& item : json::array(message, "rows")) {
        const Live live = read_live(item);
        gone::Row row{json::text(item, "b"), live.ts, live.out, live.id, live.num, live.fp};
        // row_key serves as the check here: the row needs 1 to 19 digits and a date of at least 1.
        if (row_key(row.b, row.ts)) {
            entries.emplace_back(std::move(row));
        }
    }
    for (const Json& item : json::array(message, "live")) {
        if (Live live = read_live(item); !live.id.empty()) {
            entries.emplace_back(std::move(live));
        }
    }
    if (auto keys = message_ids(message); !keys.empty()) {
        entries.emplace_back(gone::Names{std::move(keys)});
    }
    for (const Json& item : json::array(message, "cuts")) {
        gone::Cut cut{json::text(item, "p"), json::integer(item, "r"), json::integer(item, "ts"),
                      json::integer(item, "old")};
        if (!cut.peer.empty() && cut.row >= 0 && cut.ts > 0 && cut.old > 0) {
            entries.emplace_back(std::move(cut));
        }
    }
    return entries;
}

// Works from the entries alone, without the stored texts. A cut describes a range and carries no
// keys, so it adds nothing.
std::vector<std::string> gone_keys(std::span<const Gone> gone) {
    std::vector<std::string> keys;
    const Overloaded add{
        [&](const gone::Row& row) {
            keys.push_back(row_key(row.b, row.ts).value_or(""));
            keys.push_back(row.id);
        },
        [&](const Live& live) { keys.push_back(live.id); },
        [&](const gone::Names& names) { keys.insert(keys.end(), names.keys.begin(), names.keys.end()); },
        [](const gone::Cut&) {},
    };
    for (const Gone& entry : gone) {
        std::visit(add, entry);
    }
    // Rows without a live id have put empty strings in the list; they are taken out here in one
    // sweep.
    std::erase(keys, "");
    return keys;
}

RemoteHideResult apply_remote_hides(Stores& stores, std::span<const Gone> gone, std::string_view cc) {
    RemoteHideResult result;
    Chooser chooser(stores.texts, cc, result);
    for (const Gone& entry : gone) {
        std::visit(chooser, entry);
    }
    remove_texts(stores, result.removed, cc);
    return result;
}

}  // namespace quilm::engine::sms_state
