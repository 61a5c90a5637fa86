#include "shell/pictures.h"

#include <algorithm>
#include <string>

namespace quilm::shell::pictures {
namespace {

std::string without_leading_slashes(std::string_view path) {
    return std::string(path.substr(std::min(path.find_first_not_of('/'), path.size())));
}

}  // namespace

std::optional<Bytes> photo(App& app, std::string_view path) {
    return app.photo(without_leading_slashes(path));
}

std::optional<Bytes> thumb(App& app, std::string_view path) {
    std::string id = without_leading_slashes(path);
    if (const auto dash = id.find('-'); dash != std::string::npos) {
        id[dash] = ':';
    }
    return app.thumb(id);
}

}  // namespace quilm::shell::pictures
