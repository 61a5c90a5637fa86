#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/model/hidden.h"
#include "engine/model/numbers.h"

namespace quilm::engine {
namespace {

// Decides the fate of each row of one list. A row keeps the first verdict that it gets.
class RowFilter {
public:
    RowFilter(std::span<const SmsRow> list, std::string_view cc) : cc_(cc) {
        rows_.reserve(list.size());
        for (const SmsRow& row : list) {
            rows_.push_back({row, sms_state::body_fp(row.body), model::number_key(row.num, cc)});
        }
    }

    void claim_by_id(std::span<const Text> stored) {
        std::unordered_set<std::string_view> ids;
        for (const Text& text : stored) {
            if (text.bridge_id) {
                ids.insert(*text.bridge_id);
            }
        }
        decide_where(Verdict::Claimed,
                     [&](const Candidate& candidate) { return ids.contains(candidate.row.id); });
    }

    void hide_by_id(std::span<const HiddenText> deleted) {
        std::unordered_map<std::string_view, std::vector<const HiddenText*>> by_row;
        for (const HiddenText& entry : deleted) {
            if (entry.row) {
                by_row[*entry.row].push_back(&entry);
            }
        }
        decide_where(Verdict::Hidden, [&](const Candidate& candidate) {
            const auto group = by_row.find(candidate.row.id);
            return group != by_row.end() && std::ranges::any_of(group->second, [&](const HiddenText* entry) {
                       return entry->incoming != candidate.row.out &&
                              (entry->words.empty() || entry->words == candidate.fp) &&
                              apart(entry->date, candidate.row.ts) < model::kSameRowWindow;
                   });
        });
    }

    void claim_by_content(std::span<const Text> stored) {
        for (const Text& text : stored) {
            if (!text.bridge_id && text.status != TextStatus::Failed) {
                decide_match(Verdict::Claimed,
                             {text.peer, sms_state::body_fp(text.body), text.date, text.incoming});
            }
        }
    }

    void hide_by_content(std::span<HiddenText> deleted) {
        for (HiddenText& entry : deleted) {
            if (entry.row) {
                continue;
            }
            if (const SmsRow* row =
                    decide_match(Verdict::Hidden, {entry.peer, entry.words, entry.date, entry.incoming})) {
                entry = {.row = row->id, .date = row->ts, .incoming = entry.incoming};
            }
        }
    }

    void hide_threads(std::span<const HiddenThread> deleted) {
        // Entries made under another country code can turn out to be one conversation.
        std::unordered_map<std::string, HiddenThread> by_key;
        for (const HiddenThread& thread : deleted) {
            by_key.try_emplace(model::number_key(thread.peer, cc_), thread).first->second.merge(thread);
        }
        decide_where(Verdict::Hidden, [&](const Candidate& candidate) {
            const auto thread = by_key.find(candidate.number_key);
            return thread != by_key.end() && thread->second.covers(candidate.row);
        });
    }

    void hide_by_key(std::span<const std::string> row_keys) {
        const std::unordered_set<std::string_view> keys(row_keys.begin(), row_keys.end());
        decide_where(Verdict::Hidden, [&](const Candidate& candidate) {
            const auto key = sms_state::row_key(candidate.row.id, candidate.row.ts);
            return key && keys.contains(*key);
        });
    }

    KeySet hidden_ids() const {
        KeySet ids;
        for (const Candidate& candidate : rows_) {
            if (candidate.verdict == Verdict::Hidden) {
                ids.insert(candidate.row.id);
            }
        }
        return ids;
    }

private:
    // A claimed row mirrors a text that is still stored here.
    enum class Verdict { Open, Claimed, Hidden };

    struct Candidate {
        const SmsRow& row;
        std::string fp;
        std::string number_key;
        Verdict verdict = Verdict::Open;
    };

    template <class Test>
    void decide_where(Verdict verdict, Test test) {
        for (Candidate& candidate : rows_) {
            if (candidate.verdict == Verdict::Open && test(candidate)) {
                candidate.verdict = verdict;
            }
        }
    }

    // Decides the open row nearest in time that has this likeness, if there is one.
    const SmsRow* decide_match(Verdict verdict, const sms_state::TextLikeness& likeness) {
        const std::string key = model::number_key(likeness.num, cc_);
        Candidate* nearest = nullptr;
        Millis to_beat = model::same_text_window(likeness.incoming);
        for (Candidate& candidate : rows_) {
            const Millis distance = candidate.row.distance_from(likeness.ts);
            if (distance < to_beat && candidate.verdict == Verdict::Open &&
                candidate.row.out != likeness.incoming && candidate.fp == likeness.fp &&
                candidate.number_key == key) {
                nearest = &candidate;
                to_beat = distance;
            }
        }
        if (!nearest) {
            return nullptr;
        }
        nearest->verdict = verdict;
        return &nearest->row;
    }

    std::string_view cc_;
    std::vector<Candidate> rows_;
};

}  // namespace

KeySet Hidden::filter_smslog(std::span<const SmsRow> list, std::span<const Text> stored, Millis now,
                             std::string_view cc) {
    if (texts.empty() && threads.empty() && rows.empty()) {
        return {};
    }
    RowFilter filter(list, cc);
    filter.claim_by_id(stored);
    filter.hide_by_id(texts);
    filter.claim_by_content(stored);
    filter.hide_by_content(texts);
    // Only now, or an old text deleted today would be forgotten before it had met its row.
    drop_stale(now);
    filter.hide_threads(threads);
    filter.hide_by_key(rows);
    return filter.hidden_ids();
}

}  // namespace quilm::engine
