/*
 * Keeps handlers by name and runs those of one name in the order they were added, and puts each
 * reported event, its name under "ev", at the end of the outputs.
 */
#include "phone/bus.h"

#include <utility>

namespace quilm::phone {

void Table::on(std::string name, std::function<void(const Json&)> handler) {
    handlers_[std::move(name)].add(std::move(handler));
}

bool Table::run(std::string_view name, const Json& argument) const {
    const auto found = handlers_.find(name);
    if (found == handlers_.end()) {
        return false;
    }
    found->second(argument);
    return true;
}

void Bus::report(std::string_view event, Json details) {
    details["ev"] = event;
    outputs.emplace_back(output::Report{std::move(details)});
}

}  // namespace quilm::phone
