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

TEST(Text, LosesTheFormatCharactersThatHideWhatItSays) {
    // Every direction control, a soft hyphen, joiners, a byte-order mark and a tag.
    for (const char32_t c : {0x200E, 0x200F, 0x061C, 0x202A, 0x202E, 0x2066, 0x2069, 0x00AD, 0x200B, 0x200D,
                             0x2060, 0xFEFF, 0xE0041}) {
        EXPECT_TRUE(text::is_format(c)) << std::hex << static_cast<std::uint32_t>(c);
    }
    for (const char32_t c : {U'a', U'\u0627', U'\u0301', U'\u3000', U'\u2028', U'\x7f'}) {
        EXPECT_FALSE(text::is_format(c)) << std::hex << static_cast<std::uint32_t>(c);
    }
    EXPECT_EQ(text::without_format("report\u202etxt.exe"), "reporttxt.exe");
    EXPECT_EQ(text::without_format("\u2067سلام\u2069 a\u00adb"), "سلام ab");
    EXPECT_EQ(text::without_format("\u202e\u200b"), "");
    // The joiners shape the letters they stand between: a Persian word and a family of emoji keep them.
    EXPECT_EQ(text::without_format("\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645"),
              "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645");
    EXPECT_EQ(text::without_format("\U0001F468\u200d\U0001F469\u200d\U0001F467"),
              "\U0001F468\u200d\U0001F469\u200d\U0001F467");
    EXPECT_EQ(text::without_format("plain.txt"), "plain.txt");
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
