#include "engine/model/outbox.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "base/json.h"
#include "base/overloaded.h"
#include "engine/model/bounded.h"
#include "engine/model/op_id.h"

namespace quilm::engine {
namespace {

constexpr std::size_t kMaxHides = 1'000;
constexpr std::size_t kMaxReads = 1'000;

constexpr std::size_t kHidesPerMessage = 12;
constexpr std::size_t kReadsPerMessage = 100;
constexpr std::size_t kBytesPerMessage = 5'000;

constexpr std::ptrdiff_t kMaxInFlight = 2;
constexpr std::uint32_t kMaxSends = 3;
constexpr Millis kAckWait = 30 * kSecond;

std::size_t estimated_bytes(const Gone& gone) {
    constexpr std::size_t kPerEntry = 250;
    constexpr std::size_t kPerKey = 3;  // two quotes and a comma
    std::size_t bytes = kPerEntry;
    if (const auto* names = std::get_if<gone::Names>(&gone)) {
        for (const std::string& key : names->keys) {
            bytes += key.size() + kPerKey;
        }
    }
    return bytes;
}

void drop_old_hides(Outbox& outbox, Millis now) {
    std::erase_if(outbox.hides,
                  [now](const Outbox::Item& item) { return model::waited_too_long(item.at, now); });
    model::keep_newest(outbox.hides, kMaxHides);
}

// The oldest deletions that no message carries yet, as many as fit in one.
PendingOut next_hides(const Outbox& outbox) {
    std::unordered_set<std::uint64_t> carried;
    for (const PendingOut& message : outbox.pending) {
        carried.insert(message.ns.begin(), message.ns.end());
    }
    PendingOut message;
    std::size_t bytes = 0;
    for (const Outbox::Item& item : outbox.hides) {
        if (carried.contains(item.n)) {
            continue;
        }
        bytes += estimated_bytes(item.gone);
        if (message.gone.size() == kHidesPerMessage || (bytes > kBytesPerMessage && !message.gone.empty())) {
            break;
        }
        message.gone.push_back(item.gone);
        message.ns.push_back(item.n);
    }
    return message;
}

std::vector<std::string> next_reads(const Outbox& outbox) {
    std::unordered_set<std::string_view> carried;
    for (const PendingOut& message : outbox.pending) {
        carried.insert(message.reads.begin(), message.reads.end());
    }
    std::vector<std::string> keys;
    for (const std::string& key : outbox.reads) {
        if (keys.size() < kReadsPerMessage && !carried.contains(key)) {
            keys.push_back(key);
        }
    }
    return keys;
}

Json row_item(const gone::Row& row) {
    Json item = RowRef{row.b, row.ts, row.out}.to_message_item();
    if (!row.id.empty()) {
        item["id"] = row.id;
    }
    if (!row.num.empty() && !row.fp.empty()) {
        item["num"] = row.num;
        item["fp"] = row.fp;
    }
    return item;
}

}  // namespace

std::vector<PendingOut> Outbox::due_messages(Millis now, core::Random& random) {
    drop_old_hides(*this, now);

    std::vector<PendingOut> due;
    const auto send = [&](PendingOut& message) {
        message.sent_at = now;
        ++message.sends;
        due.push_back(message);
    };
    const auto awaits_ack = [now](const PendingOut& message) {
        return elapsed(message.sent_at, now) < kAckWait;
    };

    for (PendingOut& message : pending) {
        if (message.sends < kMaxSends && !awaits_ack(message)) {
            send(message);
        }
    }
    while (std::ranges::count_if(pending, awaits_ack) < kMaxInFlight) {
        PendingOut message = next_hides(*this);
        if (message.gone.empty()) {
            message.reads = next_reads(*this);
            if (message.reads.empty()) {
                break;
            }
        }
        message.op = new_op_id("t-", random);
        send(pending.emplace_back(std::move(message)));
    }
    return due;
}

Json Outbox::message_json(const PendingOut& message) {
    Json body = message.gone.empty() ? Json{{"t", "sms_seen"}, {"ids", message.reads}}
                                     : sms_state::hide_body_json(message.gone);
    body["op"] = message.op;
    return body;
}

bool Outbox::ack(std::string_view op) {
    const auto message = std::ranges::find(pending, op, &PendingOut::op);
    if (message == pending.end()) {
        return false;
    }
    std::erase_if(hides, [&](const Item& item) { return std::ranges::count(message->ns, item.n) > 0; });
    std::erase_if(reads, [&](const std::string& key) { return std::ranges::count(message->reads, key) > 0; });
    pending.erase(message);
    return true;
}

void Outbox::clear() {
    *this = {.next_n = next_n};
}

namespace sms_state {

std::size_t queue_hides(Outbox& outbox, std::vector<Gone> gone, Millis now) {
    for (Gone& entry : gone) {
        outbox.hides.push_back({++outbox.next_n, std::move(entry), now});
    }
    const std::size_t queued = outbox.hides.size();
    drop_old_hides(outbox, now);
    return queued - outbox.hides.size();
}

void queue_reads(Outbox& outbox, std::span<const std::string> keys) {
    model::append_new_keys(outbox.reads, keys);
    model::keep_newest(outbox.reads, kMaxReads);
}

Json hide_body_json(std::span<const Gone> gone) {
    Json body{{"t", "sms_hide"}};
    const Overloaded add{
        [&](const gone::Row& row) { body["rows"].push_back(row_item(row)); },
        [&](const Live& live) { body["live"].push_back(live.to_message_item()); },
        [&](const gone::Names& names) {
            for (const std::string& key : names.keys) {
                body["ids"].push_back(key);
            }
        },
        [&](const gone::Cut& cut) {
            body["cuts"].push_back({{"p", cut.peer}, {"r", cut.row}, {"ts", cut.ts}, {"old", cut.old}});
        },
    };
    for (const Gone& entry : gone) {
        std::visit(add, entry);
    }
    return body;
}

}  // namespace sms_state
}  // namespace quilm::engine
