#include "engine/model/contact.h"

#include <utility>

#include "base/json.h"
#include "base/text.h"
#include "engine/model/numbers.h"

namespace quilm::engine {

std::optional<Contact> Contact::from_phone(const Json& row) {
    const Json& numbers = json::member(row, "p");
    if (!numbers.is_array()) {
        return std::nullopt;
    }
    Contact contact{.id = json::text(row, "id"), .n = text::without_hidden(json::text(row, "n"))};
    for (const Json& entry : numbers) {
        if (entry.is_array() && !entry.empty() && entry[0].is_string()) {
            const auto label = entry.size() > 1 ? json::as_text(entry[1]) : std::nullopt;
            contact.p.push_back({entry[0].get<std::string>(), std::string(label.value_or(""))});
        }
    }
    if (const auto hash = json::find_text(row, "ph"); hash && model::is_hex_id(*hash)) {
        contact.ph = *hash;
    }
    return contact;
}

Json Contact::to_json() const {
    Json numbers = Json::array();
    for (const auto& [number, label] : p) {
        numbers.push_back(Json::array({number, label}));
    }
    return {{"id", id}, {"n", n}, {"p", std::move(numbers)}, {"ph", json::or_null(ph)}};
}

ContactBook::ContactBook(std::vector<Contact> contacts) : contacts_(std::move(contacts)) {}

const Contact* ContactBook::find(std::string_view number, std::string_view cc) const {
    if (indexed_cc_ != cc) {
        build_index(cc);
    }
    const auto found = by_number_key_.find(model::number_key(number, cc));
    return found == by_number_key_.end() ? nullptr : &contacts_[found->second];
}

void ContactBook::build_index(std::string_view cc) const {
    by_number_key_.clear();
    by_number_key_.reserve(contacts_.size());
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        for (const ContactNumber& entry : contacts_[i].p) {
            by_number_key_.try_emplace(model::number_key(entry.number, cc), i);
        }
    }
    by_number_key_.erase("");  // or a contact's blank number would put its name on every withheld one
    indexed_cc_ = cc;
}

}  // namespace quilm::engine
