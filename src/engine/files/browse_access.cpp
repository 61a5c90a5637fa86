/*
 * Holds a browse list closed while the stored answer for its kind is "no", and lifts that once the
 * phone allows it. A refusal ends in close(), which asks the phone about the kind and starts the
 * clock that poll() works from. New answers must go through apply() before remember() replaces the
 * stored map, because apply() compares the old answer with the new one.
 */
#include "engine/files/browse_access.h"

#include <optional>

#include "base/json.h"
#include "engine/files/browse_list.h"
#include "engine/files/ft_talk.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr Millis kPollEvery = 6 * kSecond;
constexpr Millis kPollFor = 5 * kMinute;

// The view points into `answers`, so it must not outlive a change to that entry.
std::optional<std::string_view> answer_for(const BrowseAccess::Answers& answers, const BrowseList& list) {
    const auto found = answers.find(list.kind());
    return found == answers.end() ? std::nullopt : std::optional<std::string_view>(found->second);
}

}  // namespace

BrowseAccess::BrowseAccess(Turn& turn, FtTalk& talk) : turn_(turn), talk_(talk) {}

void BrowseAccess::check(BrowseList& list) {
    if (answer_for(answers_, list) == "no") {
        close(list);
    } else {
        list.set_closed(false);
    }
}

void BrowseAccess::on_forbidden(BrowseList& list) {
    list.on_forbidden();
    // A phone that never reports its permissions would never open the list again.
    if (answers_.empty()) {
        list.fail("perm");
        return;
    }
    answers_[std::string(list.kind())] = "no";
    close(list);
}

void BrowseAccess::apply(const Answers& answers, BrowseList& list, bool shown) {
    const auto before = answer_for(answers_, list);
    const auto now = answer_for(answers, list);
    if (!now || now == "no") {
        return;
    }
    if (list.closed()) {
        turn_.note("browse: {} allowed on the phone, going on", list.kind());
        list.set_closed(false);
        turn_.changed("browse");
    } else if (shown && before && before != now) {
        // Without an earlier answer there is nothing to compare, so a first "ok" does not load an
        // open list again.
        list.want_first();
        turn_.changed("browse");
    }
}

void BrowseAccess::poll(const BrowseList& shown) {
    const Millis now = turn_.now();
    // At the closest spacing this asks 6, 12 and so on up to 294 seconds after the close, 49
    // times. Then it is silent until a list is closed again.
    if (shown.closed() && elapsed(closed_at_, now) < kPollFor && elapsed(last_ask_, now) >= kPollEvery &&
        talk_.can_send()) {
        last_ask_ = now;
        talk_.send({{"t", "ft_q"}});
    }
}

void BrowseAccess::reset() {
    answers_.clear();
    asked_.clear();
}

void BrowseAccess::close(BrowseList& list) {
    list.set_closed(true);
    closed_at_ = turn_.now();
    // A second close for the same kind finds it in the set, so it restarts the five minutes but
    // sends nothing itself.
    if (asked_.insert(list.kind()).second) {
        last_ask_ = turn_.now();
        turn_.note("browse: {} not allowed on the phone, said so and waiting", list.kind());
        talk_.send({{"t", "ft_q"}, {"need", list.kind()}});
    }
}

BrowseAccess::Answers string_map_from_json(const Json& object) {
    BrowseAccess::Answers texts;
    for (const auto& [key, value] : object.items()) {
        if (const auto text = json::as_text(value)) {
            texts.emplace(key, *text);
        }
    }
    return texts;
}

}  // namespace quilm::engine
