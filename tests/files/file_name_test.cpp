/*
 * Checks how a name from the phone becomes one that can be saved on any system, and how a number
 * is added to it.
 */
#include "app/ft/file_name.h"

#include <gmock/gmock.h>

namespace quilm::app::ft {
namespace {

std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    while (times-- > 0) {
        text += piece;
    }
    return text;
}

TEST(FileName, IsMadeSafeForEverySystem) {
    // Two limits show here: 150 characters and 255 bytes. 83 signs of three bytes and `.jpeg` make
    // 254 bytes, and one more sign would make 257. The cut takes from the stem and keeps the last
    // extension. Spaces at the new end go next, and device names are looked for after that: `con`,
    // 147 spaces and `x` are cut to `con` and become `_con`. The added underscore counts too,
    // which costs the long `nul.` name its `a`.
    const std::pair<std::string, std::string> cases[] = {
        {"Ünï 写真.jpg", "Ünï 写真.jpg"},
        {"a/b\\c:d?.txt", "c_d_.txt"},
        {"../../.ssh/", "file"},
        {std::string("a\0b\n\x7f\u0085<>\"|*", 12), "a_b________"},
        {". hidden .", "hidden"},
        {".quilm-abcdef-0.part", "quilm-abcdef-0.part"},
        {"...", "file"},
        {"con.txt", "_con.txt"},
        {"nul", "_nul"},
        {"aux .tar.gz", "_aux .tar.gz"},
        {"COM4.log", "_COM4.log"},
        {"lpt9", "_lpt9"},
        {"com².txt", "_com².txt"},
        {"conout$", "_conout$"},
        {"COM10.log", "COM10.log"},
        {"console", "console"},
        {repeated("a", 200), repeated("a", 150)},
        {repeated("a", 149) + " b", repeated("a", 149)},
        {"con" + repeated(" ", 147) + "x", "_con"},
        {repeated("a", 146) + ".exe" + repeated("b", 9) + ".jpg", repeated("a", 146) + ".jpg"},
        {repeated("写", 140) + ".jpeg", repeated("写", 83) + ".jpeg"},
        {"nul." + repeated("写", 82) + "a.jpg", "_nul." + repeated("写", 82) + ".jpg"},
        // What is not seen cannot hide the true end of the name, nor make a device name look like another.
        {"report\u202etxt.exe", "reporttxt.exe"},
        {"\u202e", "file"},
        {"\u200e\u200f\u061c\u202a\u202b\u202c\u202d\u2066\u2067\u2068\u2069", "file"},
        {"\u2068 .\u2069photo\u00ad.jpg\ufeff", "photo\u00ad.jpg"},
        {"con\u200b.txt", "_con.txt"},
        {"flag\U000e0067\U000e0062\U000e007f.png", "flag.png"},
        {"\u200b\u2060\u2064\u206a\u206f\ufeff\ufff9\ufffb\U000e0001\U000e007f", "file"},
        // What is drawn stays: a flag's tags, the joiners and a sign drawn with its digits.
        {"\U0001f3f4\U000e0067\U000e0062\U000e0065\U000e006e\U000e0067\U000e007f.png",
         "\U0001f3f4\U000e0067\U000e0062\U000e0065\U000e006e\U000e0067\U000e007f.png"},
        {"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \U0001f468\u200d\U0001f469.jpg",
         "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \U0001f468\u200d\U0001f469.jpg"},
        {"\u0600\u0661\u0662.pdf", "\u0600\u0661\u0662.pdf"},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(safe_file_name(name), safe) << name;
    }
}

TEST(FileName, TakesItsNumberBeforeTheExtensionAndStillFits) {
    EXPECT_EQ(numbered_name("README", 2), "README (2)");
    EXPECT_EQ(numbered_name("archive.tar.gz", 2), "archive.tar (2).gz");
    // The name has 254 bytes and the number adds 5. Dropping one sign would leave 256, so two go,
    // which leaves 253.
    EXPECT_EQ(numbered_name(repeated("写", 83) + ".jpeg", 12), repeated("写", 81) + " (12).jpeg");
}

}  // namespace
}  // namespace quilm::app::ft
