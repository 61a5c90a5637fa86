/*
 * Checks that a Saved survives the trip to JSON and back, which spellings of the same state the
 * reader accepts, and how it reports a fault. Many cases start from one sample file and swap a
 * single piece of its text through full_state_with, so they depend on the exact spelling in that
 * file. from_json answers with a value or an error text, and the last test makes sure that it does
 * not throw instead.
 */
#include "engine/model/saved.h"

#include <fstream>
#include <tuple>

#include <gmock/gmock.h>

namespace quilm::engine {
namespace {

using testing::HasSubstr;

// Every record and every variant, written by hand. The file's line breaks are not part of the format.
std::string full_state() {
    std::ifstream file(QUILM_TEST_DIR "/full_state.json");
    std::string text;
    for (std::string line; std::getline(file, line);) {
        // getline drops the newline, so the joined text can be compared byte for byte with what
        // to_json() writes.
        text += line;
    }
    return text;
}

// Swaps the first occurrence of the piece. If the file no longer holds it, find() gives npos and
// replace() throws, so an outdated case fails loudly instead of testing the unchanged state.
std::string full_state_with(std::string_view piece, std::string_view instead) {
    std::string text = full_state();
    return text.replace(text.find(piece), piece.size(), instead);
}

TEST(SavedState, IsWrittenBackExactlyAsItWasRead) {
    const auto saved = Saved::from_json(full_state());
    ASSERT_TRUE(saved) << saved.error();
    // Comparing text rather than values also fixes the key order, the escaping and the spacing.
    EXPECT_EQ(saved->to_json(), full_state());

    const Stores& stores = saved->stores;
    // The name holds a non-ASCII letter, quotes and a backslash, which have to come through the
    // escaping unharmed.
    EXPECT_EQ(stores.name_for_number("020", "44"), "Zoë \"Z\" \\");
    EXPECT_EQ(stores.calls.at(0), (CallRow{"7", "07", "Zoë", 3, 100, 5, -1}));
    EXPECT_EQ(stores.texts.at(0).status, TextStatus::Failed);
    EXPECT_EQ(stores.texts.at(1).status, TextStatus::Sending);
    EXPECT_EQ(stores.state_out.hides.at(3).gone, Gone(gone::Cut{"07", 3, 4, -1}));
    EXPECT_EQ(stores.del_out.ops.at(0).what, Target(target::Rows{{{"3", 4, true}}}));
    EXPECT_EQ(saved->open_call, (OpenCall{"c3", "07", true, 20, 21, true}));
}

TEST(SavedState, LeavesOutWhatBelongsToOneRun) {
    const Saved saved = *Saved::from_json(full_state());
    Saved running = saved;
    running.stores.seen_rows = {{1, 2}};
    running.stores.marks.gone_marks["x"] = 1;
    running.stores.state_out.pending = {{.op = "t-1"}};
    running.stores.del_out.due_messages(20);
    // Proves that equality sees at least one of the fields set above. Without this, the next line
    // could pass merely because the comparison ignores them.
    ASSERT_NE(running, saved);
    EXPECT_EQ(Saved::from_json(running.to_json()), saved);
}

TEST(SavedState, StaysReadableWhenATextIsNotUtf8) {
    // The byte 0xFF cannot occur in UTF-8. It is written as the replacement character U+FFFD, so
    // one bad text does not make the whole state unreadable, but the byte itself is lost.
    Saved saved;
    saved.stores.texts = {{.body = "a\xFF"}};
    EXPECT_EQ(Saved::from_json(saved.to_json()).value().stores.texts.at(0).body, "a\uFFFD");
}

// Each struct may be an object read by key or an array read by position. The short array of stores
// still needs null in its third place, because required values follow it. Unknown keys such as
// "new" are skipped, even when repeated, and so are spaces after the end.
TEST(SavedState, NeedsOnlyItsRequiredKeysInEitherForm) {
    for (
        const char* text : {
            R"({"stores":{"unread":{},"smslog_v":"","texts":[],"calls_v":"","calls":[],"contacts_v":"",
                 "contacts":[]},"static_priv":""})",
            R"({"static_priv":"","stores":[[],"",null,[],"",[],"",{}],"lan_last":null})",
            R"({"static_priv":"","new":{"a":[1],"a":2},"new":1,"stores":[[],"",null,[],"",[],"",{},false,false,
                 [],[],[],[],null,false,0,0,"",false,[],{},[],false,[]]}  )",
        }) {
        EXPECT_EQ(Saved::from_json(text), Saved{}) << text;
    }
}

// Each pair swaps a piece of the file for another spelling that must read as an equal state. For
// the map entry "7", given as 1 and then as 4294967295, the last value wins; a repeated entry in
// "unseen" counts once; a plain variant may be an object holding null; a struct may be an array;
// and a nullable key may be left out.
TEST(SavedState, TakesOtherSpellingsOfTheSameState) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"7":4294967295})", R"({"7":1,"7":4294967295})"},
        {R"("unseen":["x"])", R"("unseen":["x","x"])"},
        {R"("port":1})", R"("port":0,"port":1})"},
        {R"("status":"Failed")", R"("status":{"Failed":null})"},
        {R"({"id":"c1","peer":"7"})", R"(["c1","7"])"},
        {R"({"peer":"07","row":3,"ts":4})", R"(["07",3,4])"},
        {R"({"row":null,"peer")", R"({"peer")"},
    };
    const Saved expected = *Saved::from_json(full_state());
    for (const auto& [piece, instead] : cases) {
        EXPECT_EQ(Saved::from_json(full_state_with(piece, instead)), expected) << instead;
    }
}

// Each case holds a piece, its replacement and a part of the expected error. The numbers sit one
// past a limit: 4294967296 is 2^32, 65536 is 2^16 and 9223372036854775808 is 2^63. Integers must
// also be written as such, so 1.0 and true are refused. A repeated struct field is an error,
// unlike the repeated map key above. A leading byte order mark, text after the end and 200 nested
// arrays are all reported as "not JSON".
TEST(SavedState, FailsWholeAtTheFirstFaultAndSaysWhere) {
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {R"("static_priv":"secret",)", "", "missing field `static_priv`"},
        {R"("dur":5,)", "", "missing field `dur` at /stores/calls/0"},
        {R"("unread":{"7":4294967295},)", "", "missing field `unread`"},
        {R"("ble":false)", R"("ble":false,"ble":false)", "duplicate field `ble`"},
        {R"("kind":3)", R"("kind":3,"kind":3)", "duplicate field `kind`"},
        {R"("calls_seen_init":true)", R"("calls_seen_init":null)", "boolean at /stores/calls_seen_init"},
        {R"("cc":"44")", R"("cc":44)", "string"},
        {R"("reads":["x"])", R"("reads":"x")", "array"},
        {R"("call_sim":-1)", R"("call_sim":1.0)", "integer"},
        {R"("call_sim":-1)", R"("call_sim":true)", "integer"},
        {R"("call_sim":-1)", R"("call_sim":9223372036854775808)", "integer"},
        {R"("answered_at":21)", R"("answered_at":-1)", "integer"},
        {"4294967295", "4294967296", "integer"},
        {"65535", "65536", "integer"},
        {"65535", "65535,1", "array of 2"},
        {R"(["3",4,true])", R"(["3",4])", "array of 3"},
        {R"("Sending")", R"("sending")", "Received, Sending, Sent, Failed"},
        {R"({"Names":["x","y"]})", R"("Names")", "one member"},
        {R"({"Names":["x","y"]})", R"({"Names":[],"Row":{}})", "one member"},
        {R"({"Names":["x","y"]})", R"({"Names":[],"Names":[]})", "one member"},
        {R"({"Names":["x","y"]})", R"({"Keys":[]})", "unknown variant"},
        {R"({"id":"me","n":"Me","p":[],"ph":null})", R"(["me","Me",[]])", "struct Contact with 4 elements"},
        {R"({"id":"c1","peer":"7"})", R"(["c1","7",0])", "struct PendingMissed with 2 elements"},
        {R"("call_sim":-1})", R"("call_sim":-1}{})", "not JSON"},
        {R"({"static_priv")", "\xEF\xBB\xBF{\"static_priv\"", "not JSON"},
        {R"("port":1)", R"("port":)" + std::string(200, '[') + std::string(200, ']'), "not JSON"},
    };
    for (const auto& [piece, instead, reason] : cases) {
        const auto saved = Saved::from_json(full_state_with(piece, instead));
        ASSERT_FALSE(saved) << piece << " as " << instead;
        EXPECT_THAT(saved.error(), HasSubstr(reason)) << instead;
    }
}

TEST(SavedState, NeverThrowsWhateverStandsInForAValue) {
    const Json state = *json::parse(full_state());
    // flatten() keys each leaf by its JSON pointer and lists empty arrays and objects as leaves
    // too, so those places are also tried.
    const Json leaves = state.flatten();
    for (const auto& leaf : leaves.items()) {
        // Walks from the leaf up through its parents, so whole records and lists get replaced as
        // well as single values. The loop ends at the empty pointer, which leaves the root as it
        // is.
        for (Json::json_pointer place(leaf.key()); !place.empty(); place.pop_back()) {
            for (const Json& odd : {Json(), Json(1.5), Json::array({Json::object()})}) {
                // A fresh copy each time keeps the damage to one place.
                Json changed = state;
                changed[place] = odd;
                // Reading may succeed or fail here, since null is valid in some places. Only an
                // exception fails the test.
                EXPECT_NO_THROW(std::ignore = Saved::from_json(json::dump(changed))) << place.to_string();
            }
        }
    }
}

}  // namespace
}  // namespace quilm::engine
