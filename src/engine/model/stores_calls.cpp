// A missed call is known twice: live, when it is not answered, and later as a row of the call log. These
// operations tie the two together, so that the call counts once and stays seen once it has been seen.

#include <algorithm>
#include <functional>
#include <iterator>
#include <tuple>
#include <utility>

#include "base/json.h"
#include "engine/model/bounded.h"
#include "engine/model/numbers.h"
#include "engine/model/op_id.h"
#include "engine/model/stores.h"

namespace quilm::engine {
namespace {

constexpr std::size_t kMaxPendingMissed = 500;
constexpr std::size_t kMaxSeenLive = 50;

// After this many lists with new calls, the row of a call seen live is not coming any more.
constexpr std::uint32_t kSeenLiveLists = 2;

// A row of the call log with the number key of its other party.
struct KeyedCall {
    const CallRow* row;
    std::string peer;
};

template <class Entry>
bool remove_first_of_peer(std::vector<Entry>& entries, std::string_view peer) {
    const auto entry = std::ranges::find(entries, peer, &Entry::peer);
    if (entry == entries.end()) {
        return false;
    }
    entries.erase(entry);
    return true;
}

void note_seen_live(Stores& stores, const PendingMissed& call) {
    std::erase_if(stores.seen_live, [&](const SeenLive& seen) { return seen.id == call.id; });
    stores.seen_live.push_back({.id = call.id, .peer = call.peer});
    model::keep_newest(stores.seen_live, kMaxSeenLive);
}

// The latest time and the highest row, which need not be those of one call.
CallPosition upper_corner(std::span<const CallPosition> positions) {
    CallPosition corner;
    for (const auto& [ts, row] : positions) {
        corner = {std::max(corner.ts, ts), std::max(corner.row, row)};
    }
    return corner;
}

void queue_mark(Stores& stores, CallPosition up_to, std::span<const std::string> live_ids,
                core::Random& random) {
    CallSeenMark mark = stores.pending_calls_seen_out.value_or(CallSeenMark{});
    mark.raise_to(up_to);
    mark.add_lids(live_ids);
    mark.op = new_op_id("c-", random);
    stores.pending_calls_seen_out = std::move(mark);
}

bool has_call_history(const Stores& stores) {
    return !stores.calls.empty() || stores.calls_floor_ts > 0 || stores.calls_floor_row > 0;
}

// In a first list everything is history: only the calls that were missed live count as unseen.
void settle_first_list(Stores& stores, std::span<const CallRow> list, std::string_view cc) {
    stores.calls_seen_init = true;
    for (const CallRow& call : list) {
        if (call.kind == call_kind::kOutgoing) {
            continue;
        }
        const std::string peer = model::number_key(call.num, cc);
        std::erase_if(stores.seen_live, [&](const SeenLive& seen) { return seen.peer == peer; });
        if (call.kind == call_kind::kMissed && remove_first_of_peer(stores.pending_missed, peer)) {
            stores.add_unseen_missed(call);
        }
    }
}

// The calls that happened since the stored list, oldest first. An old call can come into view too, when the
// phone's list is cut to a length and newer ones are deleted.
std::vector<KeyedCall> fresh_calls(const Stores& stores, std::span<const CallRow> list, std::string_view cc) {
    KeySet known;
    for (const CallRow& call : stores.calls) {
        known.insert(call.key());
    }
    const auto [oldest, latest] = std::ranges::minmax_element(stores.calls, {}, &CallRow::ts);
    const CallPosition floor{stores.calls_floor_ts, stores.calls_floor_row};

    std::vector<KeyedCall> fresh;
    for (const CallRow& call : list) {
        const bool recent =
            stores.calls.empty() ? call.position() > floor : call.ts > oldest->ts || call.ts >= latest->ts;
        if (recent && !known.contains(call.key())) {
            fresh.push_back({&call, model::number_key(call.num, cc)});
        }
    }
    std::ranges::stable_sort(fresh, {}, [](const KeyedCall& call) { return call.row->position(); });
    return fresh;
}

void settle_missed(Stores& stores, std::span<const KeyedCall> fresh) {
    std::vector<KeyedCall> missed;
    std::unordered_map<std::string, std::size_t> to_settle;
    for (const KeyedCall& call : fresh) {
        if (call.row->kind == call_kind::kMissed) {
            missed.push_back(call);
            ++to_settle[call.peer];
        }
    }
    std::vector<const CallRow*> unmatched;
    for (const auto& [row, peer] : missed) {
        if (!stores.match_pending_missed(peer, *row, to_settle[peer]--)) {
            unmatched.push_back(row);
        }
    }
    // A call that rang without a number may have one in the log.
    std::size_t left = unmatched.size();
    for (const CallRow* row : unmatched) {
        if (!stores.match_pending_missed("", *row, left--)) {
            stores.add_unseen_missed(*row);
        }
    }
}

void settle_later_list(Stores& stores, std::span<const CallRow> list, std::string_view cc) {
    const std::vector<KeyedCall> fresh = fresh_calls(stores, list, cc);
    if (fresh.empty()) {
        return;
    }
    settle_missed(stores, fresh);

    // A call that looked missed from here may have been answered or turned away on the phone.
    for (const auto& [row, peer] : fresh) {
        const bool dealt_with = row->kind == call_kind::kIncoming || row->kind == call_kind::kRejected ||
                                row->kind == call_kind::kBlocked;
        if (dealt_with && !remove_first_of_peer(stores.pending_missed, peer)) {
            remove_first_of_peer(stores.seen_live, peer);
        }
    }
    for (SeenLive& seen : stores.seen_live) {
        seen.age = sat::add(seen.age, 1);
    }
    std::erase_if(stores.seen_live, [](const SeenLive& seen) { return seen.age >= kSeenLiveLists; });
}

}  // namespace

bool Stores::merge_calls(std::string_view v, std::span<const Json> rows, std::string_view own_cc) {
    const auto before = std::tuple(unseen_missed, pending_missed);

    std::vector<CallRow> list;
    std::ranges::transform(rows, std::back_inserter(list), CallRow::from_phone_row);
    std::ranges::stable_sort(list, std::greater{}, &CallRow::position);

    KeySet missed;
    for (const CallRow& call : list) {
        if (call.kind == call_kind::kMissed) {
            missed.insert(call.key());
        }
    }
    std::erase_if(unseen_missed, [&](const std::string& key) { return !missed.contains(key); });
    seen_rows.clear();

    if (calls_seen_init && has_call_history(*this)) {
        settle_later_list(*this, list, own_cc);
    } else {
        settle_first_list(*this, list, own_cc);
    }
    calls = std::move(list);
    calls_v = v;
    raise_calls_floor();
    return before != std::tie(unseen_missed, pending_missed);
}

void Stores::raise_calls_floor() {
    CallPosition floor{calls_floor_ts, calls_floor_row};
    for (const CallRow& call : calls) {
        floor = std::max(floor, call.position());
    }
    calls_floor_ts = floor.ts;
    calls_floor_row = floor.row;
}

bool Stores::note_missed(std::string_view given_id, std::string_view peer) {
    const auto id = model::clean_id(given_id);
    if (!id || std::ranges::count(pending_missed, *id, &PendingMissed::id) > 0 ||
        std::ranges::count(seen_live, *id, &SeenLive::id) > 0) {
        return false;
    }
    PendingMissed call{std::string(*id), std::string(peer)};
    if (remote_calls_seen.has_lid(*id)) {
        note_seen_live(*this, call);
        return false;
    }
    pending_missed.push_back(std::move(call));
    model::keep_newest(pending_missed, kMaxPendingMissed);
    return true;
}

void Stores::add_unseen_missed(const CallRow& call) {
    std::string key = call.key();
    if (!remote_calls_seen.covers(call.position()) && std::ranges::count(unseen_missed, key) == 0) {
        unseen_missed.push_back(std::move(key));
    }
}

bool Stores::is_unseen_missed(const CallRow& call) const {
    return call.kind == call_kind::kMissed && std::ranges::count(unseen_missed, call.key()) > 0;
}

bool Stores::match_pending_missed(std::string_view peer, const CallRow& call, std::size_t count) {
    // The calls already seen are the older ones, so they take the rows that the pending calls can spare.
    const bool spare = std::cmp_less(std::ranges::count(pending_missed, peer, &PendingMissed::peer), count);
    if (spare && remove_first_of_peer(seen_live, peer)) {
        seen_rows.push_back(call.position());
        return true;
    }
    if (!remove_first_of_peer(pending_missed, peer)) {
        return false;
    }
    add_unseen_missed(call);
    return true;
}

std::size_t Stores::calls_seen_here(bool send_mark, core::Random& random) {
    const std::size_t cleared = missed_count();
    if (cleared == 0) {
        return 0;
    }
    std::vector<std::string> live_ids;
    for (const PendingMissed& call : pending_missed) {
        note_seen_live(*this, call);
        live_ids.push_back(call.id);
    }
    pending_missed.clear();
    unseen_missed.clear();

    if (send_mark) {
        std::vector<CallPosition> positions;
        std::ranges::transform(calls, std::back_inserter(positions), &CallRow::position);
        queue_mark(*this, upper_corner(positions), live_ids, random);
    }
    return cleared;
}

bool Stores::mark_calls_seen(bool send_mark, core::Random& random) {
    std::vector<CallPosition> untold = std::exchange(seen_rows, {});
    std::erase_if(untold, [&](CallPosition call) { return remote_calls_seen.covers(call); });
    if (!send_mark || untold.empty()) {
        return false;
    }
    const CallPosition up_to = upper_corner(untold);
    const CallSeenMark mark{.ts = up_to.ts, .up_row = up_to.row};
    // The mark would tell the other devices that a call still unseen here has been seen.
    if (std::ranges::any_of(unseen_missed, [&](const std::string& key) { return mark.covers_key(key); })) {
        return false;
    }
    queue_mark(*this, up_to, {}, random);
    return true;
}

CallsSeenOutcome Stores::apply_calls_seen(const CallSeenMark& from_phone) {
    const auto marks_before = std::tuple(remote_calls_seen, pending_calls_seen_out);
    const std::size_t missed_before = missed_count();

    remote_calls_seen.raise_to({from_phone.ts, from_phone.up_row});
    remote_calls_seen.add_lids(from_phone.lids);
    std::erase_if(unseen_missed, [&](const std::string& key) { return remote_calls_seen.covers_key(key); });
    std::erase_if(pending_missed, [&](const PendingMissed& call) {
        const bool seen = remote_calls_seen.has_lid(call.id);
        if (seen) {
            note_seen_live(*this, call);
        }
        return seen;
    });

    const auto confirmed = from_phone.op ? model::clean_id(*from_phone.op) : std::nullopt;
    if (confirmed && pending_calls_seen_out && pending_calls_seen_out->op == *confirmed) {
        pending_calls_seen_out.reset();
    }
    const std::size_t cleared = missed_before - missed_count();
    return {.changed = cleared > 0 || marks_before != std::tie(remote_calls_seen, pending_calls_seen_out),
            .cleared = cleared};
}

}  // namespace quilm::engine
