/*
 * Checks how a stored text is turned into the keys and descriptions by which other devices and the
 * phone recognise it once it is read or deleted. Three outputs are compared over the same sample
 * texts: keys for marking, Gone entries for the other devices, and targets for the phone. A text
 * with a row number goes out by row and date, one without goes out by live id, number and
 * fingerprint, and a failed one yields nothing. The conversation tests then add the limits that
 * cover a whole thread.
 */
#include <limits>

#include "records/samples.h"

namespace quilm::engine::sms_state {
namespace {

using namespace samples;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::SizeIs;
using testing::VariantWith;

// Expected fingerprint of the body "abc", kept as a literal so that a change in how fingerprints
// are computed fails here instead of changing both sides of the comparison.
constexpr const char* kFpOfAbc = "ba7816bf8f01cfea414140de";

TEST(TextKeys, AreTheLiveKeyAndTheDatedRow) {
    // A row key needs digits after the "b" and a date that is not zero: b123 with date 5 gives
    // b123@5, with date 0 nothing at all. "+9" and the twenty-digit number do not pass as row
    // numbers. The "p:" prefix is cut off only when eight lower-case hex digits and a non-empty
    // rest follow, which turns p:0a1b2c3d:99:1 into 99:1.
    const std::pair<Text, std::vector<std::string>> cases[] = {
        {{.id = "b123", .date = 5}, {"b123@5"}},
        {{.id = "b123", .date = 0}, {}},
        {{.id = "b5", .date = 5, .bridge_id = ""}, {"b5@5"}},
        {{.id = "x", .date = 5, .bridge_id = "9"}, {"x", "b9@5"}},
        {{.id = "x", .date = 5, .bridge_id = "+9"}, {"x"}},
        {{.id = "b9", .date = 5, .live_id = "x"}, {"x", "b9@5"}},
        {{.id = "x9", .live_id = "b7"}, {"x9"}},
        {{.id = "b"}, {"b"}},
        {{.id = "b12345678901234567890", .date = 5}, {"b12345678901234567890"}},
        {{.id = "p:0a1b2c3d:99:1"}, {"99:1"}},
        {{.id = "p:0A1B2C3D:991"}, {"p:0A1B2C3D:991"}},
        {{.id = "p:0a1b2c3:991"}, {"p:0a1b2c3:991"}},
        {{.id = "p:0a1b2c3d:"}, {"p:0a1b2c3d:"}},
    };
    for (const auto& [text, keys] : cases) {
        EXPECT_EQ(text_keys(text), keys) << text.id;
    }
}

TEST(RecentMarksOfTexts, HoldForAQuarterOfAnHour) {
    RecentMarks marks;
    note_hidden_remote(marks, std::vector<std::string>{"x", ""}, kNow);
    // Passing no keys still prunes old marks. At exactly 900,000 ms the mark survives this call,
    // and one millisecond later the same call removes it.
    note_hidden_remote(marks, {}, kNow + 900'000);
    EXPECT_TRUE(deleted_lately(marks.gone_marks, {.id = "x"}, kNow + 900'000));
    EXPECT_FALSE(deleted_lately(marks.gone_marks, {.id = "x"}, kNow + 900'001));
    EXPECT_FALSE(deleted_lately(marks.read_marks, {.id = "x"}, kNow));
    note_hidden_remote(marks, {}, kNow + 900'001);
    EXPECT_THAT(marks.gone_marks, IsEmpty());
}

TEST(DeletingAText, DescribesItByWhatTheOthersCanKnowOfIt) {
    Text text = logged(7, "abc", 5);
    EXPECT_THAT(gone_for_texts(text), ElementsAre(gone::Row{"7", 5, false, "", kAnn, kFpOfAbc}));
    EXPECT_THAT(delete_targets_for_text(text), ElementsAre(target::Rows{{{"7", 5, false}}}));

    // Once a live id is known it identifies the text, so number and fingerprint are left empty.
    text.live_id = "x";
    EXPECT_THAT(gone_for_texts(text), ElementsAre(gone::Row{"7", 5, false, "x", "", ""}));

    text = written("s-1", "abc", 5);
    const Live live{"s-1", kAnn, kFpOfAbc, 5, true};
    EXPECT_THAT(gone_for_texts(text), ElementsAre(live));
    EXPECT_THAT(delete_targets_for_text(text), ElementsAre(target::Lives{{live}}));

    text.status = TextStatus::Failed;
    EXPECT_THAT(gone_for_texts(text), IsEmpty());
    EXPECT_THAT(delete_targets_for_text(text), IsEmpty());
}

TEST(DeletingAConversation, NamesItsOlderRowsDescribesTheNewestAndEndsWithACut) {
    std::vector<Text> thread;
    // Rows run from 130 down to 1, newest first. The twelve newest, 119 to 130, are described in
    // full and come out oldest first; the other 118 are only named, in lists of 60 and 58. The
    // failed text adds no entry, so 2 + 12 + 1 + 1 makes 16.
    for (int id = 130; id > 0; --id) {
        thread.push_back(logged(id, "abc", id));
    }
    thread.push_back(received("x", "abc", 500));
    thread.push_back(written("s-1", "abc", 600, TextStatus::Failed));

    const std::vector<Gone> gone = delete_targets(refs(thread), kNow);
    ASSERT_THAT(gone, SizeIs(2 + 12 + 1 + 1));
    EXPECT_THAT(gone[0], VariantWith<gone::Names>(Field(&gone::Names::keys, SizeIs(60))));
    EXPECT_THAT(gone[1], VariantWith<gone::Names>(Field(&gone::Names::keys, SizeIs(58))));
    EXPECT_THAT(gone[2], VariantWith<gone::Row>(Field(&gone::Row::b, "119")));
    EXPECT_THAT(gone[14], VariantWith<Live>(Field(&Live::id, "x")));
    // The cut takes its row and date from the listed rows, so the live text dated 500 does not
    // move it. With the clock at 100 the date is capped to 100, while the row limit stays 130.
    EXPECT_EQ(gone[15], Gone(gone::Cut{kAnn, 130, 130, 130 - kDay}));
    EXPECT_EQ(delete_targets(refs(thread), 100).back(), Gone(gone::Cut{kAnn, 130, 100, 100 - kDay}))
        << "a date in the future must not take texts that are still to come";

    EXPECT_THAT(thread_target(refs(thread), kAnnNational),
                ElementsAre(target::Thread{kAnnNational, 130, 130},
                            target::Lives{{{"x", kAnn, kFpOfAbc, 500, false}}}));
}

TEST(DeletingAConversation, WithoutRowsIsCutOnlyAtATextThatThePhoneDated) {
    // The lowest possible time shows that the cut's last field, normally a day before its date,
    // stops at the minimum instead of overflowing.
    constexpr Millis kEarliest = std::numeric_limits<Millis>::min();
    // These 120 texts carry dates from the computer, so they give neither a cut nor a thread
    // target, and the phone is asked in groups of 50, 50 and 20. One received text is enough for a
    // cut, with row 0 because no row number is known.
    std::vector<Text> thread(120, written("s-1", "abc", kNow));
    EXPECT_THAT(delete_targets(refs(thread), kNow), testing::Each(VariantWith<Live>(testing::_)));
    const auto lives = [](std::size_t count) {
        return VariantWith<target::Lives>(Field(&target::Lives::texts, SizeIs(count)));
    };
    EXPECT_THAT(thread_target(refs(thread), kAnn), ElementsAre(lives(50), lives(50), lives(20)));

    thread.push_back(received("x", "abc", kEarliest + 1));
    EXPECT_EQ(delete_targets(refs(thread), kNow).back(), Gone(gone::Cut{kAnn, 0, kEarliest + 1, kEarliest}));
}

}  // namespace
}  // namespace quilm::engine::sms_state
