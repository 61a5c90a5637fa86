#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/json_fwd.h"
#include "base/time.h"
#include "core/random.h"
#include "engine/model/call_row.h"
#include "engine/model/calls_seen.h"
#include "engine/model/contact.h"
#include "engine/model/delete_queue.h"
#include "engine/model/hidden.h"
#include "engine/model/outbox.h"
#include "engine/model/recent_marks.h"
#include "engine/model/text.h"

namespace quilm::engine {

// How many received texts are unread, by number key. A conversation without any has no entry.
using UnreadCounts = std::unordered_map<std::string, std::uint32_t>;

struct TextMergeOptions {
    bool replace = true;       // false for a list that only adds to what is stored
    bool hidden_texts = true;  // leave out the rows of deleted texts
    bool keep_old = true;      // keep the texts from before the list's oldest row
};

struct CallsSeenOutcome {
    bool changed = false;
    std::size_t cleared = 0;  // missed calls that no longer count
};

// Everything kept of the phone's data, with the bookkeeping of what was seen, read and deleted.
struct Stores {
    // The phone's three lists, each with the version that the phone gave it.
    ContactBook contacts;
    std::string contacts_v;
    std::optional<Contact> me;
    std::vector<CallRow> calls;  // newest first
    std::string calls_v;
    std::vector<Text> texts;
    std::string smslog_v;
    UnreadCounts unread;

    bool calls_seen_init = false;  // a call log has been seen, so a later one can have new calls
    bool calls_seen_offered = false;
    std::vector<std::string> unseen_missed;  // call keys
    std::vector<PendingMissed> pending_missed;
    std::vector<SeenLive> seen_live;
    CallSeenMark remote_calls_seen;
    std::optional<CallSeenMark> pending_calls_seen_out;
    bool missed_badge_off = false;
    Millis calls_floor_ts = 0;  // with the row, the newest call ever listed
    std::int64_t calls_floor_row = 0;

    std::string cc;  // the phone's country code

    bool sms_state_offered = false;
    KeySet unseen;  // text keys of unread texts, kept while the phone shares what was read
    Hidden hidden;
    Outbox state_out;
    bool sms_del_offered = false;
    DeleteQueue del_out;
    bool sms_del_refused = false;

    // Not saved.
    std::vector<CallPosition> seen_rows;  // rows of the last call log that had been seen live
    RecentMarks marks;

    void clear();

    void merge_contacts(std::string_view v, std::span<const Json> rows, const Json& own_card);
    std::optional<std::string> name_for_number(std::string_view number, std::string_view own_cc) const;

    // Returns how many rows were left out because their texts were deleted.
    std::size_t merge_texts(std::string_view v, std::span<const Json> rows, TextMergeOptions options,
                            Millis now, std::string_view own_cc);

    // True when the missed calls that await the user have changed.
    bool merge_calls(std::string_view v, std::span<const Json> rows, std::string_view own_cc);
    void raise_calls_floor();

    // A missed call reported live, by its number key. True when it counts as one more to see.
    bool note_missed(std::string_view id, std::string_view peer);
    void add_unseen_missed(const CallRow& call);
    bool is_unseen_missed(const CallRow& call) const;
    std::size_t missed_count() const { return unseen_missed.size() + pending_missed.size(); }

    // Settles a new missed row against the calls reported live; false when none of them is its call. `count`
    // is how many new rows of this peer are still to settle, this one included.
    bool match_pending_missed(std::string_view peer, const CallRow& call, std::size_t count);

    // The user has looked at the calls. Returns how many missed calls that cleared.
    std::size_t calls_seen_here(bool send_mark, core::Random& random);

    // After a call log: true when rows came for calls seen live, so that a mark is due.
    bool mark_calls_seen(bool send_mark, core::Random& random);
    CallsSeenOutcome apply_calls_seen(const CallSeenMark& from_phone);

    bool operator==(const Stores&) const = default;
};

}  // namespace quilm::engine
