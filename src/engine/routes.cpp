/*
 * Keeps the tables that lead from a name to a function and looks up commands, phone messages and
 * views in them. Plain views yield a Json value and text views yield JSON text; build_view and
 * write_view both accept either sort and convert when the other form is asked for.
 */
#include "engine/routes.h"

#include <cassert>
#include <utility>

#include "base/json.h"

namespace quilm::engine {
namespace {

// The table stores a view of the name, so its characters must outlive the table. Where asserts are
// compiled out, emplace keeps the first function entered under a name.
template <class Function>
void enter(std::unordered_map<std::string_view, Function>& table, std::string_view name, Function function) {
    assert(!table.contains(name));
    table.emplace(name, std::move(function));
}

}  // namespace

void Routes::command(std::string_view name, Handler handler) {
    enter(commands_, name, std::move(handler));
}

void Routes::message(std::string_view kind, Handler handler) {
    enter(messages_, kind, std::move(handler));
}

void Routes::view(std::string_view name, View view) {
    // A name may stand in one of the two view tables only: lookups try the text views first, which
    // would hide a plain view.
    assert(!text_views_.contains(name));
    enter(views_, name, std::move(view));
}

void Routes::text_view(std::string_view name, TextView view) {
    assert(!views_.contains(name));
    enter(text_views_, name, std::move(view));
}

void Routes::link_keys(LinkKeys keys) {
    link_keys_.push_back(std::move(keys));
}

bool Routes::run_command(std::string_view name, const Json& command) const {
    const auto entry = commands_.find(name);
    if (entry == commands_.end()) {
        return false;
    }
    entry->second(command);
    return true;
}

void Routes::deliver(std::string_view kind, const Json& message) const {
    if (const auto entry = messages_.find(kind); entry != messages_.end()) {
        entry->second(message);
    }
}

Json Routes::build_view(std::string_view name, std::string_view argument) const {
    // Handled ahead of the tables. The authors run in the order they were added, so a later one
    // can overwrite a key set earlier.
    if (name == "link") {
        Json view = Json::object();
        for (const LinkKeys& add_keys : link_keys_) {
            add_keys(view);
        }
        return view;
    }
    if (const auto text = text_views_.find(name); text != text_views_.end()) {
        return json::parse(text->second(argument)).value_or(Json());
    }
    const auto entry = views_.find(name);
    return entry == views_.end() ? Json() : entry->second(argument);
}

std::string Routes::write_view(std::string_view name, std::string_view argument) const {
    const auto text = text_views_.find(name);
    return text == text_views_.end() ? json::dump(build_view(name, argument)) : text->second(argument);
}

}  // namespace quilm::engine
