#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/json_fwd.h"

namespace quilm::engine {

// Commands, phone message kinds and views, each a table from name to function. Every component enters its
// own in `add_routes`. Names must be literals, and each is entered once.
class Routes {
public:
    using Handler = std::function<void(const Json&)>;
    using View = std::function<Json(std::string_view argument)>;
    using TextView = std::function<std::string(std::string_view argument)>;
    using LinkKeys = std::function<void(Json& view)>;

    void command(std::string_view name, Handler handler);

    // A message that came sealed and has passed the service gate.
    void message(std::string_view kind, Handler handler);

    void view(std::string_view name, View view);

    // A view that writes its JSON text itself: for a large one, several times faster than its value.
    void text_view(std::string_view name, TextView view);

    // The "link" view has many authors: each sets its own keys in the object it is given.
    void link_keys(LinkKeys keys);

    // False when there is no such command.
    bool run_command(std::string_view name, const Json& command) const;

    // A kind that nobody has entered is ignored: the phone may be newer than we are.
    void deliver(std::string_view kind, const Json& message) const;

    // Null for an unknown name.
    Json build_view(std::string_view name, std::string_view argument) const;

    // The same as JSON text.
    std::string write_view(std::string_view name, std::string_view argument) const;

private:
    std::unordered_map<std::string_view, Handler> commands_;
    std::unordered_map<std::string_view, Handler> messages_;
    std::unordered_map<std::string_view, View> views_;
    std::unordered_map<std::string_view, TextView> text_views_;
    std::vector<LinkKeys> link_keys_;
};

}  // namespace quilm::engine
