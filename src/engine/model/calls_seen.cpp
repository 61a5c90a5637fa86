#include "engine/model/calls_seen.h"

#include <algorithm>

#include "base/text.h"
#include "engine/model/bounded.h"

namespace quilm::engine {
namespace {

constexpr std::size_t kMaxLids = 50;
constexpr std::size_t kMaxIdBytes = 64;

}  // namespace

bool CallSeenMark::covers(CallPosition call) const {
    const bool is_set = ts > 0 || up_row > 0;
    return is_set && call.ts <= ts && (up_row < 1 || call.row <= up_row);
}

bool CallSeenMark::covers_key(std::string_view call_key) const {
    const std::size_t at = call_key.rfind('@');
    if (at == std::string_view::npos) {
        return false;
    }
    const auto time = text::parse_int<Millis>(call_key.substr(at + 1));
    return time && covers(CallPosition::of(call_key.substr(0, at), *time));
}

bool CallSeenMark::has_lid(std::string_view id) const {
    return std::ranges::find(lids, id) != lids.end();
}

void CallSeenMark::raise_to(CallPosition position) {
    ts = std::max({ts, position.ts, Millis{0}});
    up_row = std::max({up_row, position.row, std::int64_t{0}});
}

void CallSeenMark::add_lids(std::span<const std::string> ids) {
    for (const std::string& given : ids) {
        if (const auto id = model::clean_id(given)) {
            std::erase(lids, *id);
            lids.emplace_back(*id);
        }
    }
    // Also with nothing to add: a mark read from an older state may hold more.
    model::keep_newest(lids, kMaxLids);
}

std::optional<std::string_view> model::clean_id(std::string_view id) {
    id = text::trim(id);
    if (id.empty() || id.size() > kMaxIdBytes) {
        return std::nullopt;
    }
    return id;
}

}  // namespace quilm::engine
