#include "engine/model/smslog.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/text.h"
#include "engine/model/numbers.h"
#include "engine/model/text_identity.h"

namespace quilm::engine::model {
namespace {

constexpr std::size_t kMaxLogTexts = 1'000;

bool is_same_row(const Text& a, const Text& b) {
    return apart(a.date, b.date) < kSameRowWindow;
}

// Whether the phone may have sent this text without having said so.
bool is_unconfirmed(const Text& text) {
    return !text.incoming && (text.status == TextStatus::Sending ||
                              (text.status == TextStatus::Failed && text.error == kInterrupted));
}

// Fills in what a row does not say from what was known of the same text before.
void inherit_details(Text& text, const Text& known) {
    if (!text.sim) {
        text.sim = known.sim;
    }
    if (!text.incoming && !text.delivered) {
        text.delivered = known.delivered;
    }
}

// One merge of a list into the stored texts.
class Merge {
public:
    Merge(std::span<const Text> stored, const SmslogList& list, std::string_view cc) : list_(list), cc_(cc) {
        for (const Text& text : stored) {
            if (text.bridge_id) {
                logged_.push_back(&text);
                logged_by_row_[*text.bridge_id].push_back(&text);
            }
        }
        arrivals_.reserve(list.rows.size());
        for (const SmsRow& row : list.rows) {
            add_arrival(row);
        }
        for (const Text& text : stored) {
            if (!text.bridge_id) {
                take_live(text);
            }
        }
    }

    std::vector<Text> result() && {
        std::vector<Text> texts = list_.replace ? replaced_log() : extended_log();
        std::ranges::stable_sort(texts, std::greater{}, &Text::date);
        texts.resize(std::min(texts.size(), kMaxLogTexts));
        for (const Text* live : unlisted_) {
            if (!list_.replace || outlives_list(*live)) {
                texts.push_back(*live);
            }
        }
        std::ranges::stable_sort(texts, {}, &Text::date);
        return texts;
    }

private:
    // A row of the list, and the text made of it.
    struct Arrival {
        const SmsRow& row;
        Text text;
        bool already_stored = false;
    };

    void add_arrival(const SmsRow& row) {
        Arrival& arrival = arrivals_.emplace_back(Arrival{row, row.to_text()});
        arrivals_by_row_[row.id].push_back(&arrival);
        arrivals_by_peer_[number_key(row.num, cc_)].push_back(&arrival);
        for (const Text* twin : logged_by_row_[row.id]) {
            const bool same_row = is_same_row(*twin, arrival.text);
            // With another date and other words it is a stranger that held the same row id.
            if (same_row || twin->body == row.body) {
                inherit_details(arrival.text, *twin);
            }
            if (same_row) {
                arrival.already_stored = true;
                tie(arrival, twin->live_id);
                break;
            }
        }
    }

    void tie(Arrival& arrival, const std::optional<std::string>& live_id) {
        if (live_id) {
            arrival.text.live_id = live_id;
            tied_ids_.insert(*live_id);
        }
    }

    static bool is_same_message(const Arrival& arrival, const Text& live) {
        // A row that was here before the text went out belongs to an earlier text with the same words.
        const bool can_be = live.incoming || live.status == TextStatus::Sent ||
                            (is_unconfirmed(live) && !arrival.already_stored);
        return can_be && arrival.text.incoming == live.incoming &&
               arrival.row.distance_from(live.date) < same_text_window(live.incoming) &&
               arrival.row.body == live.body;
    }

    // Ties a live text to the nearest free row that is the same message, and keeps it if no row stands for
    // it.
    void take_live(const Text& live) {
        bool listed = false;
        Arrival* nearest = nullptr;
        for (Arrival* arrival : arrivals_by_peer_[number_key(live.peer, cc_)]) {
            if (!is_same_message(*arrival, live)) {
                continue;
            }
            listed = true;
            inherit_details(arrival->text, live);
            if (!arrival->text.live_id &&
                (!nearest || arrival->row.distance_from(live.date) < nearest->row.distance_from(live.date))) {
                nearest = arrival;
            }
        }
        if (nearest && !sms_state::is_log_text_id(live.id) && !tied_ids_.contains(live.id)) {
            tie(*nearest, live.id);
        }
        // An unconfirmed text gives way only to a row of its own, or its failure would never show.
        if (is_unconfirmed(live) ? !tied_ids_.contains(live.id) : !listed) {
            unlisted_.push_back(&live);
        }
    }

    bool outlives_list(const Text& live) const {
        return !live.is_settled() || !list_.newest || live.date > *list_.newest ||
               list_.keep.contains(live.id);
    }

    std::vector<Text> replaced_log() {
        std::vector<Text> texts;
        for (Arrival& arrival : arrivals_) {
            texts.push_back(std::move(arrival.text));
        }
        for (const Text* text : logged_) {
            if (list_.keep.contains(text->id)) {
                texts.push_back(*text);
            }
        }
        return texts;
    }

    std::vector<Text> extended_log() {
        std::vector<Text> texts;
        for (const Text* text : logged_) {
            const auto& listed = arrivals_by_row_[*text->bridge_id];
            const auto same = std::ranges::find_if(
                listed, [&](const Arrival* arrival) { return is_same_row(arrival->text, *text); });
            const bool row_id_reused = !listed.empty() && same == listed.end();
            if (row_id_reused) {
                continue;
            }
            texts.push_back(*text);
            if (same != listed.end() && !text->live_id) {
                texts.back().live_id = (*same)->text.live_id;
            }
        }
        for (Arrival& arrival : arrivals_) {
            if (!arrival.already_stored) {
                texts.push_back(std::move(arrival.text));
            }
        }
        return texts;
    }

    const SmslogList& list_;
    std::string_view cc_;
    TextRefs logged_;  // the stored texts that have a row
    std::unordered_map<std::string_view, TextRefs> logged_by_row_;
    std::vector<Arrival> arrivals_;  // reserved once: the two maps point into it
    std::unordered_map<std::string_view, std::vector<Arrival*>> arrivals_by_row_;
    std::unordered_map<std::string, std::vector<Arrival*>> arrivals_by_peer_;
    KeySet tied_ids_;
    TextRefs unlisted_;  // the live texts that no row stands for
};

// The phone writes how many texts it holds in all as the second field of the list's version.
std::optional<std::uint64_t> total_in_version(std::string_view v) {
    const auto fields = text::split(v, ':');
    return fields.size() > 1 ? text::parse_int<std::uint64_t>(fields[1]) : std::nullopt;
}

}  // namespace

std::vector<Text> merge_smslog(std::span<const Text> stored, const SmslogList& list, std::string_view cc) {
    return Merge(stored, list, cc).result();
}

KeySet keep_old_texts(std::span<const Text> stored, std::span<const SmsRow> rows, std::string_view v) {
    if (const auto total = total_in_version(v); total && !rows.empty() && rows.size() >= *total) {
        return {};
    }
    Millis oldest = std::numeric_limits<Millis>::max();
    std::unordered_set<std::string_view> listed;
    for (const SmsRow& row : rows) {
        oldest = std::min(oldest, row.ts);
        listed.insert(row.id);
    }
    KeySet keep;
    for (const Text& text : stored) {
        if (text.date <= oldest && !(text.bridge_id && listed.contains(*text.bridge_id))) {
            keep.insert(text.id);
        }
    }
    return keep;
}

}  // namespace quilm::engine::model
