#include "engine/model/hidden.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/text.h"
#include "engine/model/bounded.h"
#include "engine/model/numbers.h"

namespace quilm::engine {
namespace {

constexpr std::size_t kMaxTexts = 2'000;
constexpr std::size_t kMaxThreads = 500;
constexpr std::size_t kMaxRows = 10'000;

// The newest deleted text may be dated a little earlier here than its row is in the phone's log.
constexpr Millis kThreadDateSlack = 499;

void append(std::vector<HiddenText>& texts, HiddenText entry) {
    texts.push_back(std::move(entry));
    model::keep_newest(texts, kMaxTexts);
}

}  // namespace

void HiddenThread::merge(const HiddenThread& other) {
    up_to = std::max(up_to, other.up_to);
    up_to_row = up_to_row && other.up_to_row ? std::max(up_to_row, other.up_to_row) : std::nullopt;
}

bool HiddenThread::covers(const SmsRow& row) const {
    const auto number = text::parse_int<std::int64_t>(row.id);
    return elapsed(up_to, row.ts) <= kThreadDateSlack && (!up_to_row || !number || *number <= *up_to_row);
}

void Hidden::add_text(const Text& text) {
    const bool never_left = !text.incoming && text.status == TextStatus::Failed;
    if (sms_state::has_bridge_row(text)) {
        append(texts, {.row = text.bridge_id, .date = text.date, .incoming = text.incoming});
    } else if (!never_left) {
        append(texts, {std::nullopt, text.peer, sms_state::body_fp(text.body), text.date, text.incoming});
    }
}

void Hidden::add_live(const sms_state::TextLikeness& likeness, std::string_view cc) {
    const std::string key = model::number_key(likeness.num, cc);
    const auto is_same = [&](const HiddenText& entry) {
        return !entry.row && entry.words == likeness.fp && entry.incoming == likeness.incoming &&
               apart(entry.date, likeness.ts) < model::kSameRowWindow &&
               model::number_key(entry.peer, cc) == key;
    };
    if (!likeness.fp.empty() && !key.empty() && std::ranges::none_of(texts, is_same)) {
        append(texts, {std::nullopt, likeness.num, likeness.fp, likeness.ts, likeness.incoming});
    }
}

void Hidden::add_thread(HiddenThread thread, std::string_view cc) {
    const std::string key = model::number_key(thread.peer, cc);
    std::erase_if(threads, [&](const HiddenThread& earlier) {
        const bool same = model::number_key(earlier.peer, cc) == key;
        if (same) {
            thread.merge(earlier);
        }
        return same;
    });
    threads.push_back(std::move(thread));
    model::keep_newest(threads, kMaxThreads);
}

void Hidden::add_rows(std::span<const std::string> keys) {
    std::vector<std::string> row_keys;
    std::ranges::copy_if(keys, std::back_inserter(row_keys), sms_state::is_row_key);
    model::append_new_keys(rows, row_keys);
    model::keep_newest(rows, kMaxRows);
}

void Hidden::hide_thread(const TextRefs& thread, std::string_view peer, std::string_view cc) {
    std::optional<HiddenThread> whole;
    for (const Text* text : thread) {
        if (!sms_state::has_bridge_row(*text)) {
            add_text(*text);
            continue;
        }
        const HiddenThread up_to_text{std::string(peer), text->date, sms_state::row_number(*text)};
        if (whole) {
            whole->merge(up_to_text);
        } else {
            whole = up_to_text;
        }
    }
    if (whole) {
        add_thread(std::move(*whole), cc);
    }
}

void Hidden::apply_gone(const RemoteHideResult& result, std::span<const Gone> gone, std::string_view cc) {
    add_rows(result.row_keys);
    for (const sms_state::TextLikeness& likeness : result.lives) {
        add_live(likeness, cc);
    }
    for (const Gone& entry : gone) {
        if (const auto* names = std::get_if<gone::Names>(&entry)) {
            add_rows(names->keys);
        } else if (const auto* cut = std::get_if<gone::Cut>(&entry);
                   cut && cut->row > 0 && !cut->peer.empty()) {
            add_thread({cut->peer, cut->ts, cut->row}, cc);
        }
    }
}

void Hidden::drop_stale(Millis now) {
    std::erase_if(texts, [now](const HiddenText& entry) {
        return !entry.row && model::waited_too_long(entry.date, now);
    });
}

}  // namespace quilm::engine
