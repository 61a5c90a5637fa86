/*
 * Decides when to ask the phone for a browsing channel and when to request pages over it. Commands
 * and phone messages mostly just record what is wanted; `pump` then acts on it, asking for the
 * channel first and for pages once it is open. Hindrances such as a call lead to `retry_later`,
 * and real failures to `fail`, which puts an error on the lists concerned. `tick` handles what
 * only time brings: an unanswered request, and a channel left open after the page was hidden.
 */
#include "engine/files/browse.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/json.h"
#include "base/text.h"
#include "engine/files/browse_channel.h"
#include "engine/files/ft_talk.h"
#include "engine/routes.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

using Tell = BrowseChannel::Tell;

// Indexed by the number of waits so far; the last one repeats.
constexpr auto kRetryWaits = std::to_array<Millis>({5 * kSecond, 10 * kSecond, 20 * kSecond, 30 * kSecond});
// Otherwise every small picture on the page would ask again for what has just failed.
constexpr Millis kNoWakeAfterFailure = 30 * kSecond;
constexpr Millis kLinger = 5 * kSecond;
constexpr std::string_view kNoWifi = "none";

}  // namespace

Browse::Browse(Turn& turn, FtTalk& talk, BrowseChannel& channel)
    : turn_(turn), talk_(talk), channel_(channel), access_(turn, talk) {}

void Browse::add_routes(Routes& routes) {
    const auto for_its_kind = [this](auto handler) {
        return [this, handler](const Json& command) {
            const auto list = std::ranges::find(lists_, json::text(command, "kind"), &BrowseList::kind);
            if (list != lists_.end()) {
                handler(*list);
            }
        };
    };
    routes.command("browse_show", for_its_kind([this](BrowseList& list) { show(list); }));
    routes.command("browse_more", for_its_kind([this](BrowseList& list) { show_more(list); }));
    routes.command("browse_again", for_its_kind([this](BrowseList& list) { try_again(list); }));
    routes.command("browse_hide", [this](const Json&) { hide(); });
    routes.command("browse_wake", [this](const Json&) { wake(); });
    routes.message("ft_net", [this](const Json& message) { on_net(message); });
    routes.view("browse", [this](std::string_view) { return view(); });
    routes.view("browse_items", [this](std::string_view argument) { return items_view(argument); });
}

std::vector<RemoteItem> Browse::pick(const std::vector<std::string>& ids) const {
    std::vector<RemoteItem> picked;
    std::set<std::string_view> seen;
    for (const std::string& id : ids) {
        for (const BrowseList& list : lists_) {
            // An id counts as seen only once a list has it. The result follows the order of `ids`,
            // not that of the lists.
            if (const BrowseItem* item = list.find(id); item != nullptr && seen.insert(id).second) {
                picked.push_back({item->id, item->name, item->size});
            }
        }
    }
    return picked;
}

void Browse::on_answer(const WhereAnswer& answer) {
    turn_.changed("browse");
    const auto opened = channel_.on_answer(answer);
    // "call" is not a failure: it falls through to `retry_later`, and the lists keep waiting
    // without an error.
    if (!opened && opened.error() != "call") {
        fail(opened.error());
        return;
    }
    for (BrowseList& list : lists_) {
        if (opened && list.idle() && list.loaded()) {
            list.clear_error();
        }
    }
    // A channel that opens paused is held up as well, so the waits go on growing instead of
    // starting over.
    if (opened && !channel_.paused()) {
        retry_ = {};
    } else {
        retry_later();
    }
}

void Browse::on_ended_by_phone() {
    turn_.note("browse: ended on the phone");
    channel_.close(Tell::Nobody);
    fail("cancelled");
}

void Browse::on_pause(std::string_view id) {
    // A pause or resume for any session but the current one is ignored, so a late one cannot
    // disturb a new channel.
    if (channel_.is_session(id)) {
        channel_.set_paused(true);
        retry_later();
    }
}

void Browse::on_resume(std::string_view id) {
    if (channel_.is_session(id)) {
        go_on();
    }
}

void Browse::on_listed(const BrowseListed& page) {
    // A page is matched by its request number; one that no list awaits any more is dropped.
    if (BrowseList* list = list_awaiting(page.request)) {
        list->on_listed(page);
        turn_.note("browse: {} {} listed{}{}", list->kind(), list->size(), list->more() ? ", more there" : "",
                   page.partial ? ", selected ones only" : "");
        go_on();
    }
}

void Browse::on_not_listed(const BrowseNotListed& report) {
    BrowseList* list = list_awaiting(report.request);
    if (list == nullptr) {
        return;
    }
    turn_.note("browse: {} not listed ({})", list->kind(), report.reason);
    turn_.changed("browse");
    // These reasons concern one list alone, so the channel stays open for the others.
    if (report.reason == "bad" || report.reason == "missing") {
        list->fail(report.reason);
    } else if (report.reason == "perm") {
        access_.on_forbidden(*list);
    } else if (report.reason == "paused") {
        channel_.set_paused(true);
        retry_later();
    } else {
        // Any other reason counts as a lost connection, which touches all the lists and not just
        // the one that asked.
        channel_.close(Tell::Phone);
        std::ranges::for_each(lists_, &BrowseList::on_connection_lost);
    }
}

void Browse::on_closed(const BrowseClosed& report) {
    if (channel_.is_session(report.session)) {
        turn_.note("browse: closed ({})", report.reason);
        channel_.close(Tell::Phone);
        std::ranges::for_each(lists_, &BrowseList::drop_request);
    }
}

void Browse::pump(bool in_call, bool transfer_asking) {
    if (!talk_.can_send()) {
        channel_.on_unavailable();
        return;
    }
    // The exchange notes the call's state and finds the moment it ends. The wait is then lifted at
    // once, but its count stays, so another hold-up still waits longer.
    if (std::exchange(call_seen_, in_call) && !in_call) {
        retry_.not_before = 0;
    }
    // Nothing is sent while nothing is wanted, while the channel is still being asked for, or
    // before the retry time.
    if (!busy() || channel_.asking() || turn_.now() < retry_.not_before) {
        return;
    }
    if (channel_.open()) {
        request_pages();
    } else if (!transfer_asking) {
        // A file transfer that is asking goes first; the wish stays, and a later `pump` takes it
        // up.
        request_channel();
    }
}

void Browse::tick() {
    if (channel_.time_out()) {
        fail("no_answer");
    }
    if (shown()) {
        access_.poll(*shown_);
    } else if (channel_.open() && elapsed(hidden_at_, turn_.now()) >= kLinger) {
        // Hiding the page does not close the channel. Coming back within 5 seconds finds it still
        // open.
        turn_.note("browse: closed (the page was left)");
        channel_.close(Tell::Phone);
        std::ranges::for_each(lists_, &BrowseList::stop);
    }
}

void Browse::reset() {
    channel_.reset();
    access_.reset();
    lists_ = empty_lists();
    shown_ = nullptr;
    phone_wifi_.clear();
    wake_ = false;
    wake_after_ = 0;
    retry_ = {};
}

Browse::Lists Browse::empty_lists() {
    return {BrowseList("photo"), BrowseList("video"), BrowseList("file")};
}

BrowseList* Browse::list_awaiting(std::uint32_t request) {
    const auto found =
        std::ranges::find_if(lists_, [&](const BrowseList& list) { return list.awaits(request); });
    return found == lists_.end() ? nullptr : &*found;
}

void Browse::show(BrowseList& list) {
    // This runs only when the page comes into view, not when switching between kinds on it.
    if (!shown()) {
        access_.allow_asking_again();
        std::ranges::for_each(lists_, &BrowseList::mark_stale);
    }
    shown_ = &list;
    // A loaded list is shown as it is; only one without items starts from its first page here.
    if (!list.loaded()) {
        reset_list(list);
    }
    turn_.changed("browse");
}

void Browse::show_more(BrowseList& list) {
    if (list.want_more()) {
        turn_.changed("browse");
    }
}

void Browse::try_again(BrowseList& list) {
    access_.allow_asking_again(list.kind());
    reset_list(list);
}

void Browse::hide() {
    shown_ = nullptr;
    hidden_at_ = turn_.now();
    wake_ = false;
    std::ranges::for_each(lists_, &BrowseList::stop_unless_requested);
    turn_.changed("browse");
}

void Browse::wake() {
    // With the channel open there is nothing to wake, and after a failure wakes are ignored for 30
    // seconds.
    if (shown() && !channel_.open() && turn_.now() >= wake_after_) {
        wake_ = true;
    }
}

void Browse::reset_list(BrowseList& list) {
    list.want_first();
    access_.check(list);
    turn_.changed("browse");
}

void Browse::on_net(const Json& message) {
    if (const auto state = json::find_text(message, "w")) {
        on_wifi_state(*state);
    }
    if (const Json& listed = json::member(message, "acc"); listed.is_object()) {
        BrowseAccess::Answers answers = string_map_from_json(listed);
        for (BrowseList& list : lists_) {
            access_.apply(answers, list, &list == shown_);
        }
        // Remembering comes last because it moves the answers away, and each list above still
        // needs them.
        access_.remember(std::move(answers));
    }
}

void Browse::on_wifi_state(std::string_view state) {
    // Only a change from "none" counts as coming back. A first report, when nothing was known
    // before, does not.
    const bool back = phone_wifi_ == kNoWifi && state != kNoWifi;
    phone_wifi_ = state;
    if (!back || !shown()) {
        return;
    }
    // The earlier failure no longer says anything, so its hold on waking is lifted. A loaded list
    // then only needs the channel, while an idle one without items is fetched afresh.
    wake_after_ = 0;
    if (shown_->loaded()) {
        wake_ = !channel_.open();
    } else if (shown_->idle()) {
        reset_list(*shown_);
    }
}

bool Browse::busy() const {
    return wake_ || std::ranges::any_of(lists_, &BrowseList::needs_request);
}

void Browse::request_pages() {
    // The open channel is all that a wake asks for, so the wish is met even if no list wants a
    // page.
    wake_ = false;
    for (BrowseList& list : lists_) {
        if (list.needs_request()) {
            // Each request gets a number of its own, by which `list_awaiting` later finds the list
            // that its report belongs to.
            turn_.push_effect(effect::Transfer{list.request_page(++last_page_request_)});
        }
    }
}

void Browse::request_channel() {
    if (!talk_.phone_out_of_reach(phone_wifi_)) {
        channel_.ask();
        return;
    }
    turn_.note("browse: the phone has no Wi-Fi, not asked");
    // Recorded as "none" so that a later report of any other state counts as Wi-Fi coming back and
    // starts the fetch again.
    phone_wifi_ = kNoWifi;
    talk_.send({{"t", "ft_q"}});
    fail("hotspot_failed");
}

void Browse::retry_later() {
    // The waits are 5, 10, 20 and 30 seconds, then 30 each time: at a count of 4 the index is held
    // at 3. `go_on`, or an answer that opens an unpaused channel, starts the count anew.
    retry_.not_before = turn_.now() + kRetryWaits[std::min(retry_.count++, kRetryWaits.size() - 1)];
    std::ranges::for_each(lists_, &BrowseList::drop_request);
    turn_.changed("browse");
}

void Browse::go_on() {
    channel_.set_paused(false);
    retry_ = {};
    turn_.changed("browse");
}

void Browse::fail(const std::string& why) {
    wake_after_ = turn_.now() + kNoWakeAfterFailure;
    // The wake is cleared even if the page is hidden. Its error goes to the shown list, which may
    // not be loading anything and would be passed over by the loop below.
    if (std::exchange(wake_, false) && shown()) {
        shown_->show_error(why);
    }
    for (BrowseList& list : lists_) {
        if (list.loading()) {
            list.fail(why);
        }
    }
    turn_.changed("browse");
}

Json Browse::view() const {
    Json lists = Json::object();
    for (const BrowseList& list : lists_) {
        lists[std::string(list.kind())] = list.view();
    }
    // `not_before` stays set after its time has passed, so this remains true through the next
    // attempt, as long as something is wanted.
    return {{"call", channel_.paused() || (retry_.not_before != 0 && busy())},
            {"lists", std::move(lists)},
            {"ready", talk_.can_send()},
            {"up", channel_.open()}};
}

Json Browse::items_view(std::string_view argument) const {
    const std::string_view kind = argument.substr(0, argument.find(':'));
    const auto list = std::ranges::find(lists_, kind, &BrowseList::kind);
    if (list == lists_.end()) {
        return nullptr;
    }
    // "photo:40" gives items from 40. For "photo" alone the start is held at the text's end, since
    // `substr` throws beyond it, and a number that does not parse means 0.
    const std::string_view from = argument.substr(std::min(kind.size() + 1, argument.size()));
    return list->items_json(text::parse_int<std::uint64_t>(from).value_or(0));
}

}  // namespace quilm::engine
