#pragma once

#include <string>
#include <unordered_set>

#include "base/json_fwd.h"
#include "engine/model/page_buffer.h"

namespace quilm::engine {

class Link;
class MissedCalls;
class PhoneInfo;
class Routes;
class ServiceGate;
class Turn;
struct Stores;

// Keeps the contacts with their photos, the call log and the text log in step with the phone's.
class ListSync {
public:
    ListSync(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate,
             MissedCalls& missed_calls, Stores& stores);

    void add_routes(Routes& routes);

    // Tells the phone which version of each list is here; it sends those that have changed.
    void refresh_lists();

    void on_link_closed() { pages_ = {}; }

    // The stored photos went with their phone, so the next one is asked for all of its own.
    void reset() { photos_asked_.clear(); }

private:
    struct Pages {
        PageBuffer contacts;
        PageBuffer calls;
        PageBuffer smslog;
    };

    void on_contacts(const Json& page);
    void on_calls(const Json& page);
    void on_smslog(const Json& page);
    void ask_photos();
    void on_photo(const Json& message);
    void add_contact(const Json& command);

    Turn& turn_;
    Link& link_;
    const PhoneInfo& phone_;
    const ServiceGate& gate_;
    MissedCalls& missed_calls_;
    Stores& stores_;
    Pages pages_;
    std::unordered_set<std::string> photos_asked_;
};

}  // namespace quilm::engine
