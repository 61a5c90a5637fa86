#include "engine/model/page_buffer.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quilm::engine {

std::optional<std::vector<Json>> PageBuffer::take_page(const Json& message) {
    const std::int64_t count = json::integer(message, "pgs");
    const std::int64_t page = json::integer(message, "pg");
    if (page < 0 || page >= count) {
        return std::nullopt;
    }
    if (std::string version = json::text(message, "v"); version != v_ || count != pgs_) {
        *this = {};
        v_ = std::move(version);
        pgs_ = count;
    }
    replace_ = json::find_text(message, "mode") != "add";
    if (page == 0) {
        me_ = json::member(message, "me");
    }
    const auto list = json::array(message, "list");
    pages_[page].assign(list.begin(), list.end());
    if (std::ssize(pages_) < pgs_) {
        return std::nullopt;
    }

    std::vector<Json> rows;
    for (auto& [number, page_rows] : pages_) {
        std::ranges::move(page_rows, std::back_inserter(rows));
    }
    pages_.clear();
    return rows;
}

}  // namespace quilm::engine
