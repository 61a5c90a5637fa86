#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/time.h"

namespace quilm::engine {

class BrowseList;
class FtTalk;
class Turn;

// Which kinds the phone's user lets us browse. It closes a list that is not allowed, asks for it, and opens
// it again when the phone says so.
class BrowseAccess {
public:
    using Answers = std::map<std::string, std::string, std::less<>>;  // "ok" or "no", by kind

    BrowseAccess(Turn& turn, FtTalk& talk);

    // For a list that starts over.
    void check(BrowseList& list);

    // The phone has refused a page of the list.
    void on_forbidden(BrowseList& list);

    // Called for each list, and then `remember` once.
    void apply(const Answers& answers, BrowseList& list, bool shown);
    void remember(Answers answers) { answers_ = std::move(answers); }

    // The phone's user is asked once for each kind, until these are called.
    void allow_asking_again() { asked_.clear(); }
    void allow_asking_again(std::string_view kind) { asked_.erase(kind); }

    // The phone does not say by itself that a permission has been given.
    void poll(const BrowseList& shown);

    void reset();

private:
    void close(BrowseList& list);

    Turn& turn_;
    FtTalk& talk_;
    Answers answers_;
    std::set<std::string_view> asked_;
    Millis closed_at_ = 0;
    Millis last_ask_ = 0;
};

// The members of an object whose values are texts.
BrowseAccess::Answers string_map_from_json(const Json& object);

}  // namespace quilm::engine
