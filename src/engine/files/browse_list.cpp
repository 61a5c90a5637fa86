/*
 * Holds the loaded items of one kind and works as a small state machine for fetching pages.
 * want_first() or want_more() sets what is wanted, request_page() turns that into a numbered
 * request, and on_listed() merges the result and decides whether to ask once more. A request in
 * flight is tracked apart from the want, so dropping the request alone makes the same page due
 * again.
 */
#include "engine/files/browse_list.h"

#include <array>
#include <utility>

#include "base/json.h"
#include "base/saturate.h"
#include "base/text.h"

namespace quilm::engine {
namespace {

// `overlap` is added to the time of the last item. If that is 50,000, the tries ask for items
// before 51,000 (90 of them), before 51,000 (200) and before 50,000 (200).
struct PageShape {
    std::uint64_t overlap;
    std::uint32_t count;
};

// Items can share a time, so an older page starts a little before the last one ended. When that brings
// nothing new the page is made larger, and in the end steps over the items of that time.
constexpr auto kPageShapes = std::to_array<PageShape>({{1'000, 90}, {1'000, 200}, {0, 200}});

}  // namespace

const BrowseItem* BrowseList::find(const std::string& id) const {
    const auto found = index_.find(id);
    return found == index_.end() ? nullptr : &items_[found->second];
}

void BrowseList::set_closed(bool closed) {
    // The want survives, so a list that opens again still has its page to fetch, under a new
    // request number.
    closed_ = closed;
    drop_request();
}

bool BrowseList::want_more() {
    if (!more_ || !idle() || closed_) {
        return false;
    }
    start(Want::More, 0);
    return true;
}

BrowsePage BrowseList::request_page(std::uint32_t request) {
    in_flight_ = request;
    const PageShape& shape = kPageShapes[tries_];
    BrowsePage page{.kind = std::string(kind_), .request = request, .count = shape.count};
    if (want_ == Want::More) {
        const BrowseItem last = items_.empty() ? BrowseItem{} : items_.back();
        page.before = sat::add(last.added != 0 ? last.added : last.ts, shape.overlap);
    }
    return page;
}

void BrowseList::on_listed(const BrowseListed& page) {
    // A first page replaces the list even when it is empty, and clear_items() raises the
    // generation so that a reader knows its rows are void.
    if (want_ == Want::First) {
        clear_items();
        partial_ = page.partial;
        loaded_ = true;
    }
    const std::size_t known = items_.size();
    for (const BrowseItem& item : page.items) {
        // The overlap brings known items back; their ids are already in the index, so they are
        // skipped. The size before the push is the position the new item gets.
        if (index_.emplace(item.id, items_.size()).second) {
            items_.push_back(item);
        }
    }
    const bool stuck = want_ == Want::More && page.more && items_.size() == known;
    // With three shapes, tries 0 and 1 lead to another request. A third page without news sets
    // `more_` to false, which keeps the list from asking for the same page forever.
    const bool try_again = stuck && tries_ + 1 < std::ssize(kPageShapes);
    more_ = stuck ? try_again : page.more;
    start(try_again ? Want::More : Want::Nothing, try_again ? tries_ + 1 : 0);
}

void BrowseList::on_forbidden() {
    clear_items();
    more_ = false;
    want_first();
}

void BrowseList::on_connection_lost() {
    // The second exchange runs only if a request was in flight. The first loss sets the flag and
    // leaves the want in place; the next one fails, unless start() has cleared the flag in
    // between.
    if (std::exchange(in_flight_, std::nullopt) && std::exchange(net_retried_, true)) {
        fail("net");
    }
}

void BrowseList::stop() {
    want_ = Want::Nothing;
    drop_request();
}

void BrowseList::stop_unless_requested() {
    if (!in_flight_) {
        stop();
    }
}

void BrowseList::fail(std::string why) {
    stop();
    show_error(std::move(why));
}

Json BrowseList::view() const {
    return {{"closed", closed_},  {"err", json::or_null(err_)}, {"gen", generation_},
            {"loaded", loaded_},  {"loading", loading()},       {"more", more_},
            {"n", items_.size()}, {"partial", partial_}};
}

Json BrowseList::items_json(std::uint64_t from) const {
    Json rows = Json::array();
    // A `from` at or past the end gives an empty array, not an error.
    for (std::uint64_t i = from; i < items_.size(); ++i) {
        const BrowseItem& item = items_[i];
        rows.push_back({{"d", json::or_null(item.dur)},
                        {"id", item.id},
                        {"n", text::without_hidden(item.name)},
                        {"s", item.size},
                        {"ts", item.ts}});
    }
    return {{"from", from}, {"gen", generation_}, {"items", std::move(rows)}};
}

void BrowseList::start(Want want, int tries) {
    want_ = want;
    tries_ = tries;
    in_flight_.reset();
    err_.reset();
    net_retried_ = false;
}

void BrowseList::clear_items() {
    items_.clear();
    index_.clear();
    ++generation_;
}

}  // namespace quilm::engine
