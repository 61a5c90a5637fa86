#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/json_fwd.h"

namespace quilm::engine {

struct ContactNumber {
    std::string number;
    std::string label;

    bool operator==(const ContactNumber&) const = default;
};

struct Contact {
    std::string id;
    std::string n;                  // display name
    std::vector<ContactNumber> p;   // phone numbers
    std::optional<std::string> ph;  // photo hash, which names the photo's file

    // Nothing for a row that has no list of numbers.
    static std::optional<Contact> from_phone(const Json& row);
    Json to_json() const;

    bool operator==(const Contact&) const = default;
};

// The phone's contacts, indexed by number: every view asks for a name for each of its rows.
class ContactBook {
public:
    ContactBook() = default;
    explicit ContactBook(std::vector<Contact> contacts);

    const std::vector<Contact>& all() const { return contacts_; }

    // The first contact that has this number, in any spelling.
    const Contact* find(std::string_view number, std::string_view cc) const;

    bool operator==(const ContactBook& other) const { return contacts_ == other.contacts_; }

private:
    void build_index(std::string_view cc) const;

    std::vector<Contact> contacts_;

    // Built on first use: the keys depend on the country code, which the phone can change at any time.
    mutable std::optional<std::string> indexed_cc_;
    mutable std::unordered_map<std::string, std::size_t> by_number_key_;
};

}  // namespace quilm::engine
