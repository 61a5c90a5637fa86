#include "engine/model/delete_queue.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/json.h"
#include "base/overloaded.h"
#include "engine/model/bounded.h"
#include "engine/model/op_id.h"

namespace quilm::engine {
namespace {

constexpr std::size_t kMaxOps = 1'000;
constexpr std::ptrdiff_t kMaxInFlight = 2;

// How long to wait after the first try, the second, the third and every later one.
using Waits = std::array<Millis, 4>;
constexpr Waits kWaitsForAnswer{20 * kSecond, 20 * kSecond, 15 * kMinute, 30 * kMinute};
constexpr Waits kWaitsAfterTrouble{kMinute, 5 * kMinute, 15 * kMinute, 30 * kMinute};

Millis wait_after(std::uint32_t tries, const Waits& waits) {
    return waits[std::clamp<std::size_t>(tries, 1, waits.size()) - 1];
}

template <class T>
Json items_json(const std::vector<T>& items) {
    Json list = Json::array();
    for (const T& item : items) {
        list.push_back(item.to_message_item());
    }
    return list;
}

Json message_json(const DeleteQueue::Op& op) {
    Json message{{"t", "sms_del"}, {"op", op.op}};
    std::visit(Overloaded{
                   [&](const target::Rows& what) { message["rows"] = items_json(what.rows); },
                   [&](const target::Lives& what) { message["live"] = items_json(what.texts); },
                   [&](const target::Thread& what) {
                       message.update({{"thread", what.peer}, {"up_row", what.row}, {"up_ts", what.ts}});
                   },
               },
               op.what);
    return message;
}

}  // namespace

void DeleteQueue::push(std::vector<Target> targets, Millis now, core::Random& random) {
    for (Target& target : targets) {
        ops.push_back({.op = new_op_id("d-", random), .what = std::move(target), .at = now});
    }
    model::keep_newest(ops, kMaxOps);
}

std::vector<Json> DeleteQueue::due_messages(Millis now) {
    std::erase_if(ops, [now](const Op& op) { return model::waited_too_long(op.at, now); });
    const std::ptrdiff_t free_slots = kMaxInFlight - std::ranges::count_if(ops, [now](const Op& op) {
                                          return op.in_flight && now < op.next_try;
                                      });

    std::vector<Json> due;
    for (Op& op : ops) {
        if (op.next_try <= now && std::ssize(due) < free_slots) {
            op.in_flight = true;
            op.next_try = now + wait_after(++op.tries, kWaitsForAnswer);
            due.push_back(message_json(op));
        }
    }
    return due;
}

DeleteOutcome DeleteQueue::on_done(std::string_view op, std::string_view why, Millis now) {
    const auto answered = std::ranges::find(ops, op, &Op::op);
    if (answered == ops.end()) {
        return DeleteOutcome::Unknown;
    }
    if (why == "read_error" || why == "no_shell") {
        answered->in_flight = false;
        answered->next_try = now + wait_after(answered->tries, kWaitsAfterTrouble);
        return DeleteOutcome::Later;
    }
    ops.erase(answered);
    return why == "refused" || why == "no_perm" ? DeleteOutcome::Refused : DeleteOutcome::Done;
}

void DeleteQueue::reset_tries() {
    for (Op& op : ops) {
        op.next_try = 0;
        op.tries = 0;
        op.in_flight = false;
    }
}

}  // namespace quilm::engine
