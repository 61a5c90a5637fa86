#include "base/text.h"

#include <gmock/gmock.h>

namespace quilm {
namespace {

TEST(Text, KnowsUtf8FromItsImitations) {
    EXPECT_TRUE(text::is_utf8("سلام 👋"));
    for (const char* bad : {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "\x80"}) {
        EXPECT_FALSE(text::is_utf8(bad));
    }
    EXPECT_EQ(text::lossy("a\xe2\x82z"), "a\uFFFDz");
}

TEST(Text, NeverCutsInsideACharacter) {
    EXPECT_EQ(text::char_count("aé👋b"), 4U);
    EXPECT_EQ(text::first_chars("aé👋b", 3), "aé👋");
    EXPECT_EQ(text::first_bytes("aé👋b", 6), "aé");
    EXPECT_EQ(text::first_utf16_units("aé👋b", 3), "aé");
    EXPECT_EQ(text::first_utf16_units("aé👋b", 99), "aé👋b");
}

TEST(Text, TrimsAndLowersEveryScript) {
    EXPECT_EQ(text::trim("\u3000\t a b\u00a0\n"), "a b");
    EXPECT_EQ(text::trim(" \u2003"), "");
    EXPECT_EQ(text::lower("ÉI ΟΔΟΣ"), "éi οδος");
    EXPECT_TRUE(text::has_letter("24银行"));
    EXPECT_FALSE(text::has_letter("+۹۸ (21)"));
}

TEST(Text, TellsANumberFromASendersName) {
    for (const char* number : {"+1 (415) 555", "۱۲۳", "٠٩١٢٣٤٥٦٧٨٩", "*100#"}) {
        EXPECT_TRUE(text::is_phone_number(number)) << number;
    }
    for (const char* name : {"", "+", "Bank", "Bank24", "بانک۲۴", "24银行"}) {
        EXPECT_FALSE(text::is_phone_number(name)) << name;
    }
}

TEST(Text, ParsesOnlyWholeNumbersInRange) {
    EXPECT_EQ(text::parse_int<std::int64_t>("+42"), 42);
    EXPECT_EQ(text::parse_int<std::int64_t>("-42"), -42);
    for (const char* bad : {"", "+", "+-1", " 1", "1x", "65536", "-1"}) {
        EXPECT_FALSE(text::parse_int<std::uint16_t>(bad)) << bad;
    }
}

}  // namespace
}  // namespace quilm
