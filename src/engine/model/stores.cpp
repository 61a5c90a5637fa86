#include "engine/model/stores.h"

#include <algorithm>
#include <utility>

#include "base/json.h"
#include "base/text.h"
#include "engine/model/smslog.h"

namespace quilm::engine {
namespace {

std::vector<Contact> contacts_by_name(std::span<const Json> rows) {
    struct Named {
        std::string lower_name;
        Contact contact;
    };
    std::vector<Named> named;
    for (const Json& row : rows) {
        if (auto contact = Contact::from_phone(row)) {
            named.push_back({text::lower(contact->n), std::move(*contact)});
        }
    }
    std::ranges::stable_sort(named, {}, &Named::lower_name);

    std::vector<Contact> contacts;
    contacts.reserve(named.size());
    for (Named& entry : named) {
        contacts.push_back(std::move(entry.contact));
    }
    return contacts;
}

}  // namespace

void Stores::clear() {
    *this = {};
}

void Stores::merge_contacts(std::string_view v, std::span<const Json> rows, const Json& own_card) {
    contacts = ContactBook(contacts_by_name(rows));
    contacts_v = v;
    me = Contact::from_phone(own_card);
    if (me) {
        me->id = "me";
    }
}

std::optional<std::string> Stores::name_for_number(std::string_view number, std::string_view own_cc) const {
    const Contact* contact = contacts.find(number, own_cc);
    return contact ? std::optional(contact->n) : std::nullopt;
}

std::size_t Stores::merge_texts(std::string_view v, std::span<const Json> rows, TextMergeOptions options,
                                Millis now, std::string_view own_cc) {
    SmslogList list{.replace = options.replace};
    list.rows.reserve(rows.size());
    for (const Json& row : rows) {
        const Millis ts = list.rows.emplace_back(SmsRow::from_phone_row(row)).ts;
        list.newest = std::max(list.newest.value_or(ts), ts);
    }
    if (options.replace && options.keep_old) {
        list.keep = model::keep_old_texts(texts, list.rows, v);
    }
    const KeySet deleted =
        options.hidden_texts ? hidden.filter_smslog(list.rows, texts, now, own_cc) : KeySet{};
    std::erase_if(list.rows, [&](const SmsRow& row) { return deleted.contains(row.id); });

    texts = model::merge_smslog(texts, list, own_cc);
    smslog_v = v;
    return deleted.size();
}

}  // namespace quilm::engine
