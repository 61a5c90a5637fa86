/*
 * Checks the JSON helpers in the order a message meets them: parsing within limits of depth and
 * count, then writing, then reading members by type. Bad text is refused when parsed, while a
 * member of the wrong type reads as if it were absent.
 */
#include "base/json.h"

#include <gmock/gmock.h>

namespace quilm {
namespace {

using namespace std::string_literals;

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(Json, RefusesWhatIsNotOneWellFormedValue) {
    // The s suffix matters: it keeps the zero byte and the x behind it, where a plain C string
    // would end at the valid {}.
    for (const std::string& bad : {""s, "{"s, "{} x"s, "{}\0x"s, "\"\xff\""s, R"("\ud800")"s, "1e999"s,
                                   nested(json::kMaxDepth + 1), nested(1'000'000)}) {
        // Cut to 20 characters, or a failure would print the million nested brackets.
        EXPECT_FALSE(json::parse(bad)) << bad.substr(0, 20);
    }
    EXPECT_TRUE(json::parse(nested(json::kMaxDepth)));
}

TEST(Json, CountsEveryValueAndStopsAtTheFirstPastItsBound) {
    // The object, the array that is its member's value, and the array's three elements.
    constexpr std::string_view kFive = R"({"a":[1,{},"x"]})";
    EXPECT_EQ(json::parse_within(kFive, 5), json::parse(kFive).value());
    EXPECT_EQ(json::parse_within(kFive, 4), fail(json::Unparsed::TooManyValues));
    // The count stops the parse before it comes to what is wrong with the text.
    EXPECT_EQ(json::parse_within("[0,0,0,", 2), fail(json::Unparsed::TooManyValues));
    // The array and its three zeros are exactly four values, so the bound holds and the missing
    // end is reported instead.
    EXPECT_EQ(json::parse_within("[0,0,0,", 4), fail(json::Unparsed::NotJson));
    EXPECT_EQ(json::parse_within(nested(json::kMaxDepth + 1), 1'000), fail(json::Unparsed::NotJson));
}

TEST(Json, WritesKeysInByteOrderAndSurvivesBadText) {
    EXPECT_EQ(json::dump(*json::parse(R"({"b": [1, {"c": null}, -2], "a": "é"})")),
              R"({"a":"é","b":[1,{"c":null},-2]})");
    // A byte that is not UTF-8 is written as the replacement character.
    EXPECT_EQ(json::dump(Json("a\xff")), "\"a\uFFFD\"");
}

TEST(Json, ARepeatedKeyWinsOrPoisonsOnlyItself) {
    constexpr std::string_view kText = R"({"a":1,"b":2,"a":{"c":3}})";
    EXPECT_EQ(json::dump(*json::parse(kText)), R"({"a":{"c":3},"b":2})");

    // The same text under the other policy: reading a gives a discarded value, and b is unharmed.
    const Json strict = *json::parse(kText, json::RepeatedKeys::Poison);
    EXPECT_TRUE(json::member(strict, "a").is_discarded());
    EXPECT_EQ(json::integer(strict, "b"), 2);
}

TEST(Json, AValueOfAnotherTypeCountsAsAbsent) {
    // The number under huge is 2^63, one more than a signed 64-bit integer holds, so it is absent
    // as a signed value and present as an unsigned one.
    const Json message = *json::parse(
        R"({"float":1.0,"bool":true,"one":1,"huge":9223372036854775808,"minus":-1,"list":["a",2]})");
    for (const char* key : {"float", "bool", "huge", "list", "missing"}) {
        EXPECT_EQ(json::integer(message, key, 7), 7) << key;
        EXPECT_FALSE(json::is_one(message, key)) << key;
    }
    EXPECT_FALSE(json::is_true(message, "one"));
    EXPECT_FALSE(json::find_uint(message, "minus"));
    EXPECT_EQ(json::find_uint(message, "huge"), 1ULL << 63);
    // The 2 in the list is skipped, not turned into text.
    EXPECT_THAT(json::texts(message, "list"), testing::ElementsAre("a"));
    EXPECT_EQ(json::text(Json::array({1}), "one", "absent"), "absent");
}

}  // namespace
}  // namespace quilm
