#include "engine/model/call_row.h"

#include "base/json.h"
#include "base/text.h"

namespace quilm::engine {

CallPosition CallPosition::of(std::string_view id, Millis ts) {
    return {ts, text::parse_int<std::int64_t>(id).value_or(0)};
}

CallRow CallRow::from_phone_row(const Json& row) {
    CallRow call{
        .id = json::text(row, "id"),
        .num = json::text(row, "num"),
        .kind = json::integer(row, "type"),
        .ts = json::integer(row, "ts"),
        .dur = json::integer(row, "dur"),
        .sim = json::find_int(row, "sim"),
    };
    if (const auto name = json::find_text(row, "name"); name && !name->empty()) {
        call.name = *name;
    }
    return call;
}

std::string CallRow::key() const {
    return id + '@' + std::to_string(ts);
}

}  // namespace quilm::engine
