#pragma once

#include <map>
#include <string>

#include "phone/bus.h"
#include "phone/link.h"
#include "phone/paged_list.h"

namespace quilm::phone {

// The address book and its photos.
class Contacts {
public:
    Contacts(Bus& bus, Link& link);

private:
    void load(const Json& order);
    Json with_photo(Json contact);
    void send_photos(const Json& request);
    void add(const Json& request);

    Link& link_;
    PagedList list_;
    std::map<std::string, Bytes> photos_;  // by hash
};

}  // namespace quilm::phone
