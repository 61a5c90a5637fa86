/*
 * Checks the text functions that reduce phone numbers, ids and message bodies to forms that can be
 * compared, dialled or copied. They share no state, so each test is a table of inputs and results.
 * Digits from other scripts count as ordinary ones in all three number functions' domain of keys,
 * plain digits and codes.
 */
#include "engine/model/numbers.h"

#include <tuple>

#include <gtest/gtest.h>

#include "engine/model/one_time_code.h"

namespace quilm::engine::model {
namespace {

TEST(PhoneNumbers, HaveOneKeyInEverySpelling) {
    // With country code 44 the key drops the code and a leading zero, so four spellings end as
    // 207. Another country's number keeps its plus, and "44207" without one is not taken to
    // contain the code. Where nothing but a zero would remain, as in "+440", the digits stay
    // whole.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"+44 20 7", "44", "207"},
        {"0044 20 7", "44", "207"},
        {"020 7", "44", "207"},
        {"20 7", "44", "207"},
        {"\u00A0+٤٤ ۲0７", "44", "207"},
        {"+0044 20", "44", "20"},
        {"0049 0151 12", "49", "15112"},
        {"+1 55", "44", "+155"},
        {"001 55", "44", "+155"},
        {"44207", "44", "44207"},
        {"+4 2", "", "+42"},
        {"0", "44", "0"},
        {"+44", "44", "44"},
        {"+440", "44", "440"},
        {"BANK", "44", "BANK"},
        {"", "44", ""},
    };
    for (const auto& [number, cc, key] : cases) {
        EXPECT_EQ(number_key(number, cc), key) << number;
    }
}

TEST(PhoneNumbers, AreDialledWithoutTheirPunctuation) {
    EXPECT_EQ(only_digits("٠١٢۳۴５６７ 8*9²"), "0123456789");
    EXPECT_EQ(dial_string("*#06#"), "*#06#");
    // A plus survives only at the front; further on it is dropped like other punctuation.
    EXPECT_EQ(dial_string("  +4 (0)2 "), "+402");
    EXPECT_EQ(dial_string("08+1;ext"), "081");
    EXPECT_EQ(dial_string(" \t"), "");
}

TEST(HexIds, AreShortLowerCaseAndSafeAsFileNames) {
    EXPECT_TRUE(is_hex_id("0123abcd"));
    EXPECT_TRUE(is_hex_id(std::string(64, 'f')));
    for (const std::string& bad :
         std::vector<std::string>{"0123ABCD", "0123abc", "../../ab", std::string(65, 'f')}) {
        EXPECT_FALSE(is_hex_id(bad)) << bad;
    }
}

TEST(OneTimeCodes, AreFoundNearAKeywordInAnyOfItsLanguages) {
    // A code is an unbroken run of four to eight digits. One after the keyword is preferred, which
    // passes over 2024 for 5566, but one before it will do, as with 4829. The row of İ matters
    // because lower-casing that letter changes its length in bytes, so a position found in a
    // lowered copy would be wrong in the original.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Your CODE is 123456", "123456"},
        {"رمز: ١٢٣٤٥٦", "123456"},
        {"کد ۱۲۳۴", "1234"},
        {"2024年 验证码１２３４５６７８", "12345678"},
        {"4829 is your verification code", "4829"},
        {"Order 12345678901, your PIN 7788", "7788"},
        {"In 2024 your otp is 5566, pin 7788", "5566"},
        {"İİİİİİİİİİİİ 2024 ŞİFRE değil, Şifre 9012", "9012"},
        {"pass12345", "12345"},
        {"Code: 12 34 56 or 123 or 123456789", std::nullopt},
        {"See you in room 1234", std::nullopt},
    };
    for (const auto& [body, code] : cases) {
        EXPECT_EQ(find_one_time_code(body), code) << body;
    }
}

}  // namespace
}  // namespace quilm::engine::model
