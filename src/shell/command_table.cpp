/*
 * Keeps the commands that pages may call and runs them by name. Actions are wrapped as queries and
 * queries as tasks, so the table stores one form of body. CommandTable::invoke looks a name up,
 * checks the declared parameters, and then leaves the reply to the body; json_text turns an answer
 * into the text to send.
 */
#include "shell/command_table.h"

#include <algorithm>
#include <utility>

#include <fmt/core.h>

namespace quilm::shell {
namespace {

bool holds_only_texts(const Json& container) {
    // For a map these are the values, not the keys. An empty list or map passes.
    return std::all_of(container.begin(), container.end(), [](const Json& each) { return each.is_string(); });
}

bool is_given(const CommandTable::Parameter& parameter, const Json& arguments) {
    const Json& value = json::member(arguments, parameter.name);
    switch (parameter.kind) {
        using enum CommandTable::Kind;
        case Text:
            return value.is_string();
        case OptionalText:
            return value.is_string() || value.is_null();
        case Flag:
            return value.is_boolean();
        case Number:
            return value.is_number();
        case TextList:
            return value.is_array() && holds_only_texts(value);
        case TextMap:
            return value.is_object() && holds_only_texts(value);
        case Any:
            break;
    }
    // Only Any gets here: the name must be present, but its value may be of any kind, even null.
    return arguments.contains(parameter.name);
}

}  // namespace

void CommandTable::add_action(std::string_view name, Parameters parameters,
                              std::function<void(const Json&)> body) {
    add_query(name, std::move(parameters), [body = std::move(body)](const Json& arguments) {
        body(arguments);
        // The empty Json is null, which becomes the reply.
        return Json();
    });
}

void CommandTable::add_query(std::string_view name, Parameters parameters,
                             std::function<Reply(const Json&)> body) {
    add_task(name, std::move(parameters),
             [body = std::move(body)](const Json& arguments, const Resolver& resolve) {
                 resolve(body(arguments));
             });
}

void CommandTable::add_task(std::string_view name, Parameters parameters,
                            std::function<void(const Json&, Resolver)> body) {
    // The table keeps views of the command and parameter names, so their text must outlive it;
    // literals do. A second command under a name already taken is not stored.
    commands_.emplace(name, Command{std::move(parameters), std::move(body)});
}

// Unknown names and bad arguments are answered through the resolver too, so the caller has one
// path for every failure.
void CommandTable::invoke(std::string_view name, const Json& arguments, Resolver resolve) const {
    const auto found = commands_.find(name);
    if (found == commands_.end()) {
        resolve(fail(fmt::format("command {} not found", name)));
        return;
    }
    const Command& command = found->second;
    // The first parameter that fails, in declared order, is the one named in the error. Arguments
    // that were not declared pass unnoticed.
    for (const Parameter& parameter : command.parameters) {
        if (!is_given(parameter, arguments)) {
            resolve(fail(fmt::format("missing or invalid argument {} for command {}", parameter.name, name)));
            return;
        }
    }
    // The arguments go by reference, so a body that replies later must copy what it needs from
    // them.
    command.body(arguments, std::move(resolve));
}

std::string json_text(const CommandTable::Answer& answer) {
    // Text already written out goes through as it stands, unchecked, so it must be JSON.
    const auto* text = std::get_if<CommandTable::JsonText>(&answer);
    return text ? text->text : json::dump(std::get<Json>(answer));
}

}  // namespace quilm::shell
