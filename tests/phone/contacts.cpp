/*
 * Loads the address book, keeps photos apart from the contacts under a short hash, and sends them
 * when the computer asks by hash. Contacts go out through the paged list, which is announced after
 * each load or addition.
 */
#include "phone/contacts.h"

#include <utility>

#include "core/crypto.h"
#include "phone/pictures.h"

namespace quilm::phone {

Contacts::Contacts(Bus& bus, Link& link) : link_(link), list_(bus, link, "contacts") {
    bus.messages.on("photos_req", [this](const Json& request) { send_photos(request); });
    bus.messages.on("add_contact", [this](const Json& request) { add(request); });
    bus.orders.on("load", [this](const Json& order) { load(order); });
}

void Contacts::load(const Json& order) {
    // Other modules handle "load" as well, so an order may have nothing for this one.
    if (!order.contains("contacts")) {
        return;
    }
    list_.rows.clear();
    for (const Json& contact : json::array(order, "contacts")) {
        list_.rows.push_back(with_photo(contact));
    }
    list_.first_page = order.contains("me") ? Json{{"me", with_photo(order["me"])}} : Json::object();
    list_.announce();
}

Json Contacts::with_photo(Json contact) {
    // True asks for a portrait made from the name; otherwise the text is decoded as base64. If
    // that yields nothing, the contact gets no "ph".
    Bytes photo = json::is_true(contact, "photo")
                      ? portrait(json::text(contact, "n"))
                      : core::crypto::b64_decode_standard(json::text(contact, "photo")).value_or(Bytes{});
    contact.erase("photo");
    if (!photo.empty()) {
        const std::string hash = short_hash(photo);
        contact["ph"] = hash;
        // Equal photos share one entry. Loading does not clear the map, so hashes given out
        // earlier can still be asked for.
        photos_[hash] = std::move(photo);
    }
    return contact;
}

void Contacts::send_photos(const Json& request) {
    for (const std::string& hash : json::texts(request, "hs")) {
        // Unknown hashes are passed over without an answer.
        if (const auto photo = photos_.find(hash); photo != photos_.end()) {
            link_.send(
                {{"t", "photo"}, {"h", hash}, {"img", core::crypto::b64_encode_standard(photo->second)}});
        }
    }
}

void Contacts::add(const Json& request) {
    const Json number = Json::array({json::text(request, "to"), "Mobile"});
    // With three rows present, the new one becomes "new3".
    list_.rows.push_back({{"id", "new" + std::to_string(list_.rows.size())},
                          {"n", json::text(request, "name")},
                          {"p", Json::array({number})}});
    list_.announce();
}

}  // namespace quilm::phone
