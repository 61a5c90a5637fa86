#include "engine/model/deletion.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "base/json.h"
#include "engine/model/bounded.h"
#include "engine/model/text_identity.h"

namespace quilm::engine {

std::optional<Live> Live::for_text(const Text& text) {
    const auto key = sms_state::live_key(text);
    if (!key) {
        return std::nullopt;
    }
    return Live{std::string(*key), text.peer, sms_state::body_fp(text.body), text.date, !text.incoming};
}

Json Live::to_message_item() const {
    return {{"id", id}, {"num", num}, {"fp", fp}, {"ts", ts}, {"out", out ? 1 : 0}};
}

Json RowRef::to_message_item() const {
    return {{"b", b}, {"ts", ts}, {"out", out ? 1 : 0}};
}

namespace sms_state {
namespace {

constexpr std::ptrdiff_t kKeysPerNames = 60;
constexpr std::ptrdiff_t kLivesPerTarget = 50;

// Another device may still hold the newest rows as live texts, which only a full description finds.
constexpr std::size_t kDescribedRows = 12;

// Texts without a row are dated by other clocks, so a cut keeps well clear of those that may be newer.
constexpr Millis kCutMargin = kDay;

template <class Test>
TextRefs settled_where(const TextRefs& texts, Test test) {
    TextRefs chosen;
    std::ranges::copy_if(texts, std::back_inserter(chosen),
                         [&](const Text* text) { return text->is_settled() && test(*text); });
    return chosen;
}

template <class Chunk, class T, class Entry>
void append_in_chunks(std::vector<Entry>& entries, const std::vector<T>& items, std::ptrdiff_t size) {
    for (auto begin = items.begin(); begin != items.end();) {
        const auto end = std::ranges::next(begin, size, items.end());
        entries.push_back(Chunk{{begin, end}});
        begin = end;
    }
}

Millis newest_date(const TextRefs& texts) {
    return std::ranges::max(texts, {}, &Text::date)->date;
}

std::int64_t highest_row(const TextRefs& texts) {
    std::int64_t highest = 0;
    for (const Text* text : texts) {
        highest = std::max(highest, row_number(*text).value_or(0));
    }
    return highest;
}

void describe(const Text& text, std::vector<Gone>& entries) {
    if (const auto row = row_text(text)) {
        gone::Row entry{.b = std::string(*row), .ts = text.date, .out = !text.incoming};
        if (const auto key = live_key(text)) {
            entry.id = *key;
        } else {
            entry.num = text.peer;
            entry.fp = body_fp(text.body);
        }
        entries.emplace_back(std::move(entry));
    } else if (auto live = Live::for_text(text)) {
        entries.emplace_back(std::move(*live));
    }
}

}  // namespace

std::vector<Gone> gone_for_texts(const Text& text) {
    std::vector<Gone> entries;
    if (text.is_settled()) {
        describe(text, entries);
    }
    return entries;
}

std::vector<Gone> delete_targets(const TextRefs& thread, Millis now) {
    const auto has_dated_row = [](const Text& text) { return row_text(text) && text.date > 0; };
    const TextRefs rows = settled_where(thread, has_dated_row);
    const TextRefs others = settled_where(thread, std::not_fn(has_dated_row));

    TextRefs described = settled_where(rows, is_pure_row_text);
    std::ranges::stable_sort(described, {}, &Text::date);
    model::keep_newest(described, kDescribedRows);
    const TextRefs named =
        settled_where(rows, [&](const Text& text) { return std::ranges::count(described, &text) == 0; });
    described.insert(described.end(), others.begin(), others.end());

    std::vector<Gone> entries;
    append_in_chunks<gone::Names>(entries, text_keys(named), kKeysPerNames);
    for (const Text* text : described) {
        describe(*text, entries);
    }
    const TextRefs dated_by_phone = rows.empty() ? settled_where(others, std::mem_fn(&Text::incoming)) : rows;
    if (!dated_by_phone.empty()) {
        const Millis ts = std::min(newest_date(dated_by_phone), now);
        entries.emplace_back(
            gone::Cut{thread.front()->peer, highest_row(rows), ts, sat::sub(ts, kCutMargin)});
    }
    return entries;
}

std::vector<Target> delete_targets_for_text(const Text& text) {
    if (!text.is_settled()) {
        return {};
    }
    if (const auto row = row_text(text)) {
        return {target::Rows{{RowRef{std::string(*row), text.date, !text.incoming}}}};
    }
    if (auto live = Live::for_text(text)) {
        return {target::Lives{{std::move(*live)}}};
    }
    return {};
}

std::vector<Target> thread_target(const TextRefs& thread, std::string_view peer) {
    std::vector<Target> targets;
    const TextRefs rows = settled_where(thread, std::not_fn(has_no_row));
    if (const std::int64_t row = highest_row(rows); row > 0 && newest_date(rows) > 0) {
        targets.emplace_back(target::Thread{std::string(peer), row, newest_date(rows)});
    }
    std::vector<Live> lives;
    for (const Text* text : settled_where(thread, has_no_row)) {
        if (auto live = Live::for_text(*text)) {
            lives.push_back(std::move(*live));
        }
    }
    append_in_chunks<target::Lives>(targets, lives, kLivesPerTarget);
    return targets;
}

}  // namespace sms_state
}  // namespace quilm::engine
