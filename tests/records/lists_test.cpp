/*
 * Checks how lists that the phone sends in pages are put together, how malformed rows are read,
 * and how contacts are found by number. PageBuffer holds one collection at a time, identified by
 * version and page count, and hands the list over when its last outstanding page arrives. Rows are
 * then parsed field by field, with a default where a value has the wrong type. The contacts test
 * covers the step after that, where a merged list replaces the previous one together with its
 * number index.
 */
#include "engine/model/page_buffer.h"
#include "records/samples.h"

namespace quilm::engine {
namespace {

using namespace samples;
using testing::ElementsAre;
using testing::Field;
using testing::Optional;

// The single list item names its page, so page("a", 2, 3) carries "a2" and the order of the result
// can be read off directly.
Json page(const char* v, int number, int count, const Json& more = Json::object()) {
    Json message{{"v", v}, {"pg", number}, {"pgs", count}, {"list", {v + std::to_string(number)}}};
    message.update(more);
    return message;
}

Json card(const char* name, const char* number) {
    return {{"id", name}, {"n", name}, {"p", Json::array({Json::array({number})})}};
}

TEST(PagedLists, ComeOutInPageOrderWhateverOrderTheyCameIn) {
    PageBuffer buffer;
    // The "me" card counts only on page 0, so the one sent here is ignored. Sending page 2 again
    // does not stand in for a page that is still missing.
    EXPECT_FALSE(buffer.take_page(page("a", 2, 3, {{"me", "not the first page"}})));
    EXPECT_FALSE(buffer.take_page(page("a", 2, 3)));
    EXPECT_FALSE(buffer.take_page(page("a", 0, 3, {{"me", "card"}})));
    // Page 3 of 3, a negative page, a count of zero and a bare string are dropped before their
    // version is looked at; otherwise "b" would discard the pages of "a" gathered so far.
    for (const Json& stray : {page("b", 3, 3), page("b", -1, 3), page("b", 0, 0), Json("nonsense")}) {
        EXPECT_FALSE(buffer.take_page(stray));
    }
    EXPECT_THAT(buffer.take_page(page("a", 1, 3, {{"mode", "add"}})),
                Optional(ElementsAre("a0", "a1", "a2")));
    EXPECT_EQ(buffer.v(), "a");
    EXPECT_EQ(buffer.me(), "card");
    EXPECT_FALSE(buffer.replace());

    EXPECT_FALSE(buffer.take_page(page("a", 1, 3))) << "the same version is collected anew";
}

TEST(PagedLists, StartOverAtAnotherVersionOrLength) {
    PageBuffer buffer;
    EXPECT_FALSE(buffer.take_page(page("a", 0, 2, {{"me", "card"}})));
    EXPECT_FALSE(buffer.take_page(page("b", 1, 2)));
    EXPECT_TRUE(buffer.me().is_null());
    // Same version but three pages instead of two, so the collection restarts here and again on
    // the next line. That is why page 0 of 2 has to be sent once more before the list is complete.
    EXPECT_FALSE(buffer.take_page(page("b", 0, 3)));
    EXPECT_FALSE(buffer.take_page(page("b", 1, 2)));
    EXPECT_THAT(buffer.take_page(page("b", 0, 2)), Optional(ElementsAre("b0", "b1")));
    EXPECT_TRUE(buffer.replace());
}

TEST(PhoneRows, FallBackToDefaultsWhereTheyAreMalformed) {
    // Wrong types are not converted: the numeric id is dropped, as are the entries of "p" that do
    // not begin with a string, and upper-case hex is no valid "ph". A "p" that is no list at all
    // rejects the whole contact.
    EXPECT_EQ(Contact::from_phone(R"({"id":1,"p":[["1"],[2,"x"],[],"3",["4","work"]],"ph":"0123ABCD"})"_json),
              (Contact{.p = {{"1", ""}, {"4", "work"}}}));
    EXPECT_EQ(Contact::from_phone(R"({"n":"A","p":[],"ph":"0123abcd"})"_json),
              (Contact{.n = "A", .ph = "0123abcd"}));
    EXPECT_FALSE(Contact::from_phone(R"({"n":"A","p":"1"})"_json));
    EXPECT_EQ(CallRow::from_phone_row(R"({"id":"4","name":"","type":3,"ts":1.5,"sim":-1})"_json),
              (CallRow{.id = "4", .kind = 3, .sim = -1}));
    // The number 1 is not taken for true, so this text counts as incoming.
    EXPECT_EQ(SmsRow::from_phone_row(R"({"id":"4","out":1,"dl":1})"_json).to_text(),
              (Text{.id = "b4", .incoming = true, .bridge_id = "4"}));
    EXPECT_EQ(SmsRow::from_phone_row(R"({"out":true,"dl":2})"_json).to_text().delivered, false);
}

TEST(Contacts, AreSortedByNameAndFoundByAnySpellingOfANumber) {
    Stores stores;
    // Sorting ignores case, putting adam before Zoe, but É still sorts after Z. Under country code
    // 44 both spellings share one key and the first in sorted order, adam, answers; under 1 the
    // national spelling gets a different key and Zoe is left.
    const std::vector rows{card("Zoe", kAnn), card("Émile", ""), Json(), card("adam", kAnnNational)};
    stores.merge_contacts("v1", rows, card("Owner", kBob));

    EXPECT_THAT(stores.contacts.all(), ElementsAre(Field(&Contact::n, "adam"), Field(&Contact::n, "Zoe"),
                                                   Field(&Contact::n, "Émile")));
    EXPECT_THAT(stores.me, Optional(Field(&Contact::id, "me")));
    EXPECT_EQ(stores.name_for_number(kAnn, "44"), "adam");
    EXPECT_EQ(stores.name_for_number(kAnn, "1"), "Zoe") << "the keys follow the country code";
    EXPECT_EQ(stores.name_for_number(kBob, "1"), std::nullopt);
    EXPECT_EQ(stores.name_for_number("", "1"), std::nullopt);

    stores.merge_contacts("v2", std::vector{card("Bob", kBob)}, Json());
    EXPECT_EQ(stores.name_for_number(kAnn, "1"), std::nullopt);
    EXPECT_EQ(stores.name_for_number(kBob, "1"), "Bob");
    EXPECT_FALSE(stores.me);
}

}  // namespace
}  // namespace quilm::engine
