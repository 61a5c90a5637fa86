#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"
#include "base/time.h"
#include "engine/files/browse_access.h"
#include "engine/files/browse_list.h"
#include "engine/files/file_where.h"
#include "engine/files/transfer_messages.h"

namespace quilm::engine {

class BrowseChannel;
class FtTalk;
class Routes;
class Turn;

// Browsing the phone's photos, videos and files: what the page wants, and when to fetch it.
class Browse {
public:
    Browse(Turn& turn, FtTalk& talk, BrowseChannel& channel);
    Browse(const Browse&) = delete;
    Browse& operator=(const Browse&) = delete;

    void add_routes(Routes& routes);

    // The loaded items among `ids`, each once.
    std::vector<RemoteItem> pick(const std::vector<std::string>& ids) const;

    void on_answer(const WhereAnswer& answer);
    void on_ended_by_phone();
    void on_pause(std::string_view id);
    void on_resume(std::string_view id);

    void on_listed(const BrowseListed& page);
    void on_not_listed(const BrowseNotListed& report);
    void on_closed(const BrowseClosed& report);

    // Asks for the channel or for the wanted pages, whichever is due. Runs after every input.
    void pump(bool in_call, bool transfer_asking);
    void tick();
    void reset();

    bool shown() const { return shown_ != nullptr; }

private:
    using Lists = std::array<BrowseList, 3>;

    // When the next attempt may be made, after a call on the phone has held one up.
    struct Retry {
        Millis not_before = 0;
        std::size_t count = 0;
    };

    static Lists empty_lists();
    BrowseList* list_awaiting(std::uint32_t request);

    void show(BrowseList& list);
    void show_more(BrowseList& list);
    void try_again(BrowseList& list);
    void hide();
    void wake();
    void reset_list(BrowseList& list);
    void on_net(const Json& message);
    void on_wifi_state(std::string_view state);

    bool busy() const;
    void request_pages();
    void request_channel();
    void retry_later();
    void go_on();
    void fail(const std::string& why);

    Json view() const;
    Json items_view(std::string_view argument) const;

    Turn& turn_;
    FtTalk& talk_;
    BrowseChannel& channel_;
    BrowseAccess access_;

    Lists lists_ = empty_lists();
    BrowseList* shown_ = nullptr;
    Millis hidden_at_ = 0;
    std::uint32_t last_page_request_ = 0;  // outlives a reset, so that no late report is taken for a new one

    std::string phone_wifi_;
    bool wake_ = false;  // a small picture needs the channel
    Millis wake_after_ = 0;
    Retry retry_;
    bool call_seen_ = false;
};

}  // namespace quilm::engine
