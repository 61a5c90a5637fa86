#pragma once

#include <string>
#include <vector>

#include "phone/bus.h"
#include "phone/link.h"

namespace quilm::phone {

// One of the phone's lists, which it sends in pages to a computer that asks with an older version.
class PagedList {
public:
    // `kind` is "contacts", "calls" or "smslog".
    PagedList(Bus& bus, Link& link, std::string kind);

    // Tells the computer that the list is worth asking for.
    void announce();

    std::vector<Json> rows;
    Json first_page = Json::object();  // further members of page 0

private:
    void on_request(const Json& request);
    std::vector<Json> pages() const;

    Link& link_;
    std::string kind_;
    std::string envelope_ = "compressed";
};

}  // namespace quilm::phone
