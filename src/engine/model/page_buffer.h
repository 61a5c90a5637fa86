#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace quilm::engine {

// Collects the pages of one of the phone's lists. A page of another version starts the collection over.
class PageBuffer {
public:
    // The rows of the whole list, once its last missing page has come.
    std::optional<std::vector<Json>> take_page(const Json& message);

    const std::string& v() const { return v_; }
    bool replace() const { return replace_; }

    // The phone owner's own card, which comes with the first page of the contacts; null without one.
    const Json& me() const { return me_; }

private:
    std::string v_;
    Json me_;
    std::int64_t pgs_ = 0;
    std::map<std::int64_t, std::vector<Json>> pages_;
    bool replace_ = false;
};

}  // namespace quilm::engine
