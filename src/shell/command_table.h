#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace quilm::shell {

// The one door from the pages to native code. A body runs only with arguments of the kinds it declared.
class CommandTable {
public:
    enum class Kind { Text, OptionalText, Flag, Number, TextList, TextMap, Any };

    struct Parameter {
        std::string_view name;
        Kind kind;
    };

    // An answer already written out: a large one is best written away from the UI thread.
    struct JsonText {
        std::string text;
    };
    using Answer = std::variant<Json, JsonText>;
    using Reply = Result<Answer>;  // an error rejects the page's promise
    using Resolver = std::function<void(const Reply&)>;
    using Parameters = std::vector<Parameter>;

    // A command that replies null once it has run.
    void add_action(std::string_view name, Parameters parameters, std::function<void(const Json&)> body);
    // A command that replies at once.
    void add_query(std::string_view name, Parameters parameters, std::function<Reply(const Json&)> body);
    // A command that replies later, through the resolver.
    void add_task(std::string_view name, Parameters parameters,
                  std::function<void(const Json&, Resolver)> body);

    void invoke(std::string_view name, const Json& arguments, Resolver resolve) const;

private:
    struct Command {
        Parameters parameters;
        std::function<void(const Json&, Resolver)> body;
    };

    std::map<std::string_view, Command> commands_;
};

std::string json_text(const CommandTable::Answer& answer);

}  // namespace quilm::shell
