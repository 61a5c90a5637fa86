/*
 * Checks the text helpers on input that arrives from outside: damaged UTF-8, cuts at a limit,
 * several scripts, phone numbers and invisible characters. Two of them treat invisible characters
 * differently: one deletes them from a name, the other writes them out as visible escapes in a
 * line. Both must leave joiners and complete flag tags alone.
 */
#include "base/text.h"

#include <gmock/gmock.h>

namespace quilm {
namespace {

TEST(Text, KnowsUtf8FromItsImitations) {
    EXPECT_TRUE(text::is_utf8("سلام 👋"));
    // In order: an overlong slash, a surrogate, a value above U+10FFFF, a character cut short and
    // a lone continuation byte.
    for (const char* bad : {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "\x80"}) {
        EXPECT_FALSE(text::is_utf8(bad));
    }
    // The two bytes of the unfinished character become one replacement character, and the z after
    // them survives.
    EXPECT_EQ(text::lossy("a\xe2\x82z"), "a\uFFFDz");
}

TEST(Text, NeverCutsInsideACharacter) {
    EXPECT_EQ(text::char_count("aé👋b"), 4U);
    EXPECT_EQ(text::first_chars("aé👋b", 3), "aé👋");
    // The characters take 1, 2, 4 and 1 bytes. Six bytes would end inside the emoji, so the cut
    // falls back to three.
    EXPECT_EQ(text::first_bytes("aé👋b", 6), "aé");
    // The emoji needs two UTF-16 units, which would make four, so it is left out.
    EXPECT_EQ(text::first_utf16_units("aé👋b", 3), "aé");
    EXPECT_EQ(text::first_utf16_units("aé👋b", 99), "aé👋b");
}

TEST(Text, TrimsAndLowersEveryScript) {
    EXPECT_EQ(text::trim("\u3000\t a b\u00a0\n"), "a b");
    EXPECT_EQ(text::trim(" \u2003"), "");
    // The last sigma of the Greek word takes its word-final form, which lowering letter by letter
    // would miss.
    EXPECT_EQ(text::lower("ÉI ΟΔΟΣ"), "éi οδος");
    EXPECT_TRUE(text::has_letter("24银行"));
    EXPECT_FALSE(text::has_letter("+۹۸ (21)"));
}

TEST(Text, TellsANumberFromASendersName) {
    for (const char* number : {"+1 (415) 555", "۱۲۳", "٠٩١٢٣٤٥٦٧٨٩", "*100#"}) {
        EXPECT_TRUE(text::is_phone_number(number)) << number;
    }
    // One letter of any script makes it a name, and without a digit it is no number.
    for (const char* name : {"", "+", "Bank", "Bank24", "بانک۲۴", "24银行"}) {
        EXPECT_FALSE(text::is_phone_number(name)) << name;
    }
}

// England's flag: a black flag, the tags "gbeng" and a cancel tag.
constexpr std::string_view kEngland =
    "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";

TEST(Text, LosesWhatReordersOrHidesANameAndKeepsWhatItShows) {
    // Pairs of input and expected result. A tag run counts when it follows a black flag, has at
    // least one tag and closes with the cancel tag. A second run after a complete flag is stray,
    // and so is a run without an end or one broken by another hidden character; the flag itself
    // stays.
    const std::pair<std::string, std::string> cases[] = {
        {"report\u202etxt.exe", "reporttxt.exe"},
        {"\u2067سلام\u2069 a\u200bb\ufeff", "سلام ab"},
        {"\u200e\u200f\u061c\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069\u200b\u2060\u2061\u2062"
         "\u2063\u2064\u206a\u206b\u206c\u206d\u206e\u206f\ufeff\ufff9\ufffa\ufffb\U000E0000\U000E0001"
         "\U000E007F",
         ""},
        // Joiners shape the letters they stand between, a Persian word's and a family's.
        {"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645",
         "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645"},
        {"\U0001F468\u200d\U0001F469\u200d\U0001F467", "\U0001F468\u200d\U0001F469\u200d\U0001F467"},
        {"\u1860\u180e\u1873", "\u1860\u180e\u1873"},
        // Signs drawn with the digits after them.
        {"\u0600\u0661\u0662\u0663", "\u0600\u0661\u0662\u0663"},
        {"\u0601\u0662 \u0605\u0663 \u06dd\u0664 \u070f\u0710 \u0890\u0665 \u0891\u0666 \u08e2\u0667",
         "\u0601\u0662 \u0605\u0663 \u06dd\u0664 \u070f\u0710 \u0890\u0665 \u0891\u0666 \u08e2\u0667"},
        {"\U000110BD\U00011066 \U000110CD\U00011067", "\U000110BD\U00011066 \U000110CD\U00011067"},
        {"a\u00adb", "a\u00adb"},
        // A flag keeps its tags; tags anywhere else are stray.
        {std::string(kEngland) + ".png", std::string(kEngland) + ".png"},
        {"Ann " + std::string(kEngland) + std::string(kEngland),
         "Ann " + std::string(kEngland) + std::string(kEngland)},
        {"flag\U000E0067\U000E0062\U000E007f.png", "flag.png"},
        {std::string(kEngland) + "\U000E0067\U000E007F", std::string(kEngland)},
        {"\U0001F3F4\U000E007F", "\U0001F3F4"},
        {"\U0001F3F4\U000E0067\U000E0062", "\U0001F3F4"},
        {"\U0001F3F4\U000E0067\u202e\U000E0062\U000E007F", "\U0001F3F4"},
        {"\U000E0001\U000E0065\U000E006Ehi", "hi"},
        {"plain.txt", "plain.txt"},
    };
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(text::without_hidden(name), shown) << name;
    }
}

TEST(Text, EscapesWhatWouldEndOrReorderALine) {
    // Only the offending character is replaced: the escape byte of a colour code becomes visible
    // and [31m remains as text. Backslashes already in the line are not doubled. The lone tag is
    // escaped, while those of a complete flag are kept.
    const std::pair<std::string, std::string> cases[] = {
        {"link: gone (closed by phone)", "link: gone (closed by phone)"},
        {"a\u202eb\u2028c\u2029d\u0085e", "a\\u{202E}b\\u{2028}c\\u{2029}d\\u{0085}e"},
        {"x\ny\r\t\x1b[31m\x7f", "x\\u{000A}y\\u{000D}\\u{0009}\\u{001B}[31m\\u{007F}"},
        {"\u200e\u200f\u061c\u2066\u2069\u200b\u2060\ufeff\ufffb\U000E0041",
         "\\u{200E}\\u{200F}\\u{061C}\\u{2066}\\u{2069}\\u{200B}\\u{2060}\\u{FEFF}\\u{FFFB}\\u{E0041}"},
        {"C:\\Users\\\u0645", "C:\\Users\\\u0645"},
        {"سلام، می\u200cخواهم 你好 \U0001F468\u200d\U0001F469\u200d\U0001F467 " + std::string(kEngland) +
             " \u0600\u0661",
         "سلام، می\u200cخواهم 你好 \U0001F468\u200d\U0001F469\u200d\U0001F467 " + std::string(kEngland) +
             " \u0600\u0661"},
    };
    for (const auto& [line, escaped] : cases) {
        EXPECT_EQ(text::escaped_line(line), escaped) << line;
    }
}

TEST(Text, ParsesOnlyWholeNumbersInRange) {
    EXPECT_EQ(text::parse_int<std::int64_t>("+42"), 42);
    EXPECT_EQ(text::parse_int<std::int64_t>("-42"), -42);
    // 65536 is one past the 16-bit limit, and -1 is refused rather than wrapped round.
    for (const char* bad : {"", "+", "+-1", " 1", "1x", "65536", "-1"}) {
        EXPECT_FALSE(text::parse_int<std::uint16_t>(bad)) << bad;
    }
}

}  // namespace
}  // namespace quilm
