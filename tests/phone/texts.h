#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "phone/bus.h"
#include "phone/link.h"
#include "phone/paged_list.h"

namespace quilm::phone {

// The phone's text log: texts that arrive, texts sent for the computer, and reads and deletions either way.
class Texts {
public:
    Texts(Bus& bus, Link& link);

    // Rows as the "smslog" list has them, oldest first.
    const std::vector<Json>& log() const { return log_.rows; }

private:
    void add_orders();
    void load(const Json& order);
    Json add_row(Json row);

    void arrive(const Json& order);
    void write_here(const Json& order);
    void send_for_computer(const Json& request);

    void tell_state(const char* kind, const Json& order);
    void delete_for_computer(const Json& request);
    bool is_asked_for(const Json& row, const Json& request) const;

    // Sent now, and again on every new link, until the computer confirms it.
    void send_until_confirmed(Json message);
    void confirm(const char* key, const Json& confirmation);

    Bus& bus_;
    Link& link_;
    PagedList log_;
    std::int64_t last_row_ = 0;
    std::int64_t last_state_ = 0;
    std::map<std::string, std::string> row_of_live_id_;
    std::vector<Json> unconfirmed_;
    Json on_send_ = Json::object();
    std::string delete_refusal_;
};

}  // namespace quilm::phone
