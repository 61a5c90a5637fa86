/*
 * Makes up "load" orders with contacts, texts and calls, either a small hand-written set or a
 * large computed one. Nothing here is random: the same `now` gives the same data, and times are
 * counted back from it. Texts and calls refer to people by number, which `number` derives from a
 * person's index, so that they match the contacts.
 */
#include "phone/sample_data.h"

#include <array>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace quilm::phone::sample_data {
namespace {

// The kinds of call in the phone's list.
constexpr int kIncoming = 1;
constexpr int kOutgoing = 2;
constexpr int kMissed = 3;

constexpr std::array kFirstNames{"Ada",  "Bruno", "Chen",  "Dalia", "Émile", "Farid", "Greta",
                                 "Hana", "Ivan",  "Jonas", "Kiri",  "Leila", "Mateo", "Nora",
                                 "Omar", "Priya", "Quinn", "Rosa",  "Sami",  "Tove"};
// The 20 first and 17 last names share no factor, so a full name comes back only after 340 people.
// Person 20 is Ada again, but Ada Haddad.
constexpr std::array kLastNames{"Lindqvist", "Okafor", "Wei",    "Haddad", "Moreau",  "Rahimi",
                                "Novak",     "Sato",   "Petrov", "Berg",   "Walker",  "García",
                                "Müller",    "Nair",   "Costa",  "Yilmaz", "Kowalski"};
// `small` picks from these by position, so a new order here changes its conversations.
constexpr std::array kBodies{
    "On my way, ten minutes.",
    "Did you see this? 😄",
    "Could you pick up bread, two lemons and something for the weekend on your way home?",
    "Thanks!",
    "سلام، فردا می‌بینمت",
    "The meeting moved to 14:30, same room as last week.",
    "Call me when you can"};

std::string number(std::size_t person) {
    // Each hundred people move to the next area code: person 240 gets 417 and the final digits 40.
    // No two people in these sets share a number.
    return fmt::format("+1{}55501{:02}", 415 + person / 100, person % 100);
}

Json contact(std::size_t person, bool photo) {
    return {{"id", std::to_string(person + 1)},
            {"n", fmt::format("{} {}", kFirstNames[person % kFirstNames.size()],
                              kLastNames[person % kLastNames.size()])},
            {"p", Json::array({Json::array({number(person), "Mobile"})})},
            {"photo", photo}};
}

Json text(std::string from, bool outgoing, Millis time, std::string_view body) {
    return {{"num", std::move(from)}, {"out", outgoing}, {"ts", time}, {"body", body}};
}

Json call(std::size_t person, int type, Millis time, std::size_t seconds) {
    // A missed call lasts 0 seconds, whatever the caller passes.
    return {{"num", number(person)}, {"type", type}, {"ts", time}, {"dur", type == kMissed ? 0 : seconds}};
}

}  // namespace

Json small(Millis now) {
    Json order{{"do", "load"}};
    for (std::size_t person = 0; person < 12; ++person) {
        // Two of every three contacts have a photo, so both cases occur.
        order["contacts"].push_back(contact(person, person % 3 != 2));
    }
    // Index 99 lies outside the twelve contacts, so the owner's number is not also a contact's.
    order["me"] = {
        {"n", "Robin Vale"}, {"p", Json::array({Json::array({number(99), "Mobile"})})}, {"photo", true}};
    // Oldest first. The sender "72975" matches no contact, as does person 40 in the calls below.
    order["texts"] = {
        text(number(5), false, now - 6 * kDay, kBodies[4]),
        text(number(2), false, now - 2 * kDay, kBodies[5]),
        text(number(2), true, now - 2 * kDay + kMinute, kBodies[3]),
        text("72975", false, now - kDay, "Your verification code is 482913. It expires in 10 minutes."),
        text(number(1), false, now - 3 * kHour, kBodies[2]),
        text(number(1), true, now - 2 * kHour, "Will do 🍋"),
        text(number(0), false, now - 25 * kMinute, "Are we still on for dinner tonight?"),
        text(number(0), true, now - 22 * kMinute, "Yes! Seven o'clock at the usual place?"),
        text(number(0), false, now - 20 * kMinute, "Perfect, I'll book a table."),
    };
    order["calls"] = {
        call(3, kOutgoing, now - 3 * kDay, 640),
        call(40, kMissed, now - kDay, 0),
        call(1, kIncoming, now - 5 * kHour, 95),
        call(0, kOutgoing, now - kHour, 212),
    };
    return order;
}

Json large(Millis now) {
    constexpr std::size_t kContacts = 5000;
    constexpr std::size_t kTexts = 1000;
    constexpr std::size_t kThreads = 300;
    constexpr std::size_t kCalls = 500;

    Json order{{"do", "load"}};
    for (std::size_t person = 0; person < kContacts; ++person) {
        order["contacts"].push_back(contact(person, person % 50 == 0));
    }
    for (std::size_t i = 0; i < kTexts; ++i) {
        // Runs from 20000 minutes ago, nearly 14 days, up to 20 minutes ago, oldest first.
        const Millis time = now - static_cast<Millis>(kTexts - i) * 20 * kMinute;
        // 5000 / 300 is 16 in whole numbers, so the threads belong to people 0, 16, 32 and on to
        // 4784. With 1000 texts, the first 100 threads get four and the others three.
        const std::size_t person = i % kThreads * (kContacts / kThreads);
        // Three texts in seven are outgoing. Taking 11 before the 7 bodies uses the first four
        // bodies twice in each round and breaks the plain cycle.
        order["texts"].push_back(text(number(person), i % 7 < 3, time, kBodies[i % 11 % kBodies.size()]));
    }
    for (std::size_t i = 0; i < kCalls; ++i) {
        const Millis time = now - static_cast<Millis>(kCalls - i) * kHour;
        // 37 shares no factor with 5000, so the 500 calls go to 500 different people. The type
        // relies on the three kinds being consecutive numbers from `kIncoming`.
        order["calls"].push_back(call(i * 37 % kContacts, kIncoming + static_cast<int>(i % 3), time, 5 + i));
    }
    return order;
}

}  // namespace quilm::phone::sample_data
