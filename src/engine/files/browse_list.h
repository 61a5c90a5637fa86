#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/json_fwd.h"
#include "engine/files/transfer_messages.h"

namespace quilm::engine {

// The phone's items of one kind as far as they are loaded, and which page is wanted next.
class BrowseList {
public:
    // `kind` must be a literal.
    explicit BrowseList(std::string_view kind) : kind_(kind) {}

    std::string_view kind() const { return kind_; }
    std::size_t size() const { return items_.size(); }
    const BrowseItem* find(const std::string& id) const;

    bool idle() const { return want_ == Want::Nothing; }
    bool loading() const { return !idle() && !closed_; }
    bool needs_request() const { return loading() && !in_flight_; }
    bool awaits(std::uint32_t request) const { return in_flight_ == request; }
    bool more() const { return more_; }

    // Whether a first page has come since the browse page was last shown.
    bool loaded() const { return loaded_; }
    void mark_stale() { loaded_ = false; }

    // Whether the phone's user does not allow this kind. What is wanted then waits until they do.
    bool closed() const { return closed_; }
    void set_closed(bool closed);

    // The items stay until the new first page takes their place.
    void want_first() { start(Want::First, 0); }
    // False when there is no older page, or the list is not free to ask for it.
    bool want_more();

    BrowsePage request_page(std::uint32_t request);
    void on_listed(const BrowseListed& page);

    // The phone has withdrawn its permission, so nothing that it gave is shown any longer.
    void on_forbidden();

    // A request that is lost with its connection is made again, but only once.
    void on_connection_lost();

    void drop_request() { in_flight_.reset(); }
    void stop();
    void stop_unless_requested();
    void fail(std::string why);
    void show_error(std::string why) { err_ = std::move(why); }
    void clear_error() { err_.reset(); }

    Json view() const;
    Json items_json(std::uint64_t from) const;

private:
    enum class Want { First, More, Nothing };

    void start(Want want, int tries);
    void clear_items();

    std::string_view kind_;
    std::vector<BrowseItem> items_;
    std::unordered_map<std::string, std::size_t> index_;  // of each id in `items_`
    std::uint32_t generation_ = 0;                        // tells the page that it cannot just append

    Want want_ = Want::Nothing;
    int tries_ = 0;  // at an older page that brought nothing new
    std::optional<std::uint32_t> in_flight_;
    std::optional<std::string> err_;
    bool net_retried_ = false;

    bool more_ = false;
    bool partial_ = false;
    bool closed_ = false;
    bool loaded_ = false;
};

}  // namespace quilm::engine
