/*
 * Typed codes are normalised and checked, then used in the CPace exchange, whose generator,
 * shares, proof and session key are compared with published and recorded values. A CpaceSession
 * goes from its share through cpace_finish to open_qr_payload, in that order. PairCodeBook sits
 * above such sessions for a single code: it limits attempts per phone and proofs overall, and
 * decides whom to ask again and when. Its tests work through a fixture in which start opens an
 * attempt and finish, note_refusal or note_silence then applies to it.
 */
#include "core/pair_code.h"

#include <gmock/gmock.h>

#include "core/cpace.h"
#include "core/curve25519.h"
#include "core/labels.h"
#include "core/pair_code_book.h"
#include "core/vectors.h"

namespace quilm::core {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The code and the error name share one string, so a single table can hold good and bad input.
// They cannot be confused, as codes are in upper case and error names in lower case.
std::string read(std::string_view typed) {
    const auto code = pair_code::parse(typed);
    return code ? *code : std::string(pair_code::error_name(code.error()));
}

TEST(PairCode, IsReadHoweverItWasTyped) {
    // Full-width letters, two sets of Arabic digits, dashes, spaces and direction marks are folded
    // or dropped, but a comma is not. A bad character is reported before a wrong length:
    // "ABCDEFGKABC0" is too long and still gives "char". A changed letter or two swapped
    // neighbours give "typo", so the check depends on position as well as on value.
    const std::pair<const char*, const char*> cases[] = {
        {" abcd-efgk\r\n", "ABCDEFGK"},
        {"ＡＢＣＤ－ｅｆｇｋ", "ABCDEFGK"},
        {"\u2067٢٣٤٥\u2013۶۷۸\u200Ev\u2069\uFEFF", "2345678V"},
        {" -\u00A0", "empty"},
        {"ABCDEFG", "short"},
        {"ABCDEFGKA", "long"},
        {"O", "char"},
        {"ABCD,EFGK", "char"},
        {"ABCDEFGKABC0", "char"},
        {"\u0141BCDEFGK", "char"},  // its low byte is that of A
        {"\xFF", "char"},
        {"ABCDEFHK", "typo"},
        {"BACDEFGK", "typo"},
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(read(typed), expected) << typed;
    }
}

CpaceSession known_session(std::string_view code = "ABCDEFGK", CodeChannel channel = CodeChannel::Lan) {
    // The session's random draw is replaced by the recorded secret, which makes its share and
    // proof repeatable.
    vectors::Script secret(vectors::bytes("pair_code/pc_secret"));
    return CpaceSession::cpace_start(code, channel, secret);
}

TEST(Cpace, MakesThePublishedGenerators) {
    const auto published =
        pair_code::generator(bytes_of(vectors::text("cfrg_generator/prs_text")),
                             vectors::bytes("cfrg_generator/ci"), vectors::bytes("cfrg_generator/sid"));
    EXPECT_EQ(to_hex(published.view()), vectors::text("cfrg_generator/generator"));
    for (const std::string code : {"ABCDEFGK", "2345678V"}) {
        EXPECT_EQ(to_hex(pair_code::generator(bytes_of(code), labels::kCodeChannelLan, {}).view()),
                  vectors::text("pair_code/lan_generators_by_code/" + code));
    }
    EXPECT_EQ(text_of(labels::kCodeChannelBle), vectors::text("labels_text/code_channel_ble"));
    // Each part is preceded by its length in groups of seven bits, lowest first. The empty part
    // gives 00, and 200 gives c8 01 since it needs two groups; the first 07 of the content
    // follows.
    EXPECT_TRUE(to_hex(pair_code::lv_cat({{}, Bytes(200, 7)})).starts_with("00c80107"));
}

TEST(Cpace, AgreesWithAnotherImplementation) {
    const Bytes phone_share = vectors::bytes("pair_code/phone_share");
    const Bytes sealed = vectors::bytes("pair_code/sealed_invite");
    CpaceSession session = known_session();
    EXPECT_EQ(session.share(), vectors::array<32>("pair_code/pc_share"));
    // The payload cannot be opened before cpace_finish, because the key depends on the phone's
    // share.
    EXPECT_FALSE(session.open_qr_payload(sealed));
    EXPECT_EQ(session.cpace_finish(phone_share), vectors::array<32>("pair_code/proof"));
    EXPECT_EQ(session.open_qr_payload(sealed), vectors::text("pairing/invite_text"));
    EXPECT_FALSE(session.open_qr_payload(vectors::flipped(sealed, 0)));

    const auto shared =
        crypto::x25519(Secret<32>(vectors::array<32>("pair_code/pc_secret")), phone_share).value();
    EXPECT_EQ(to_hex(pair_code::session_key(shared, session.share(), phone_share).view()),
              vectors::text("pair_code/isk"));

    // A different code or channel does not show up in cpace_finish, which still gives a proof. It
    // shows when the payload fails to open, since the two sides then hold different keys.
    for (CpaceSession other :
         {known_session("2345678V"), known_session("ABCDEFGK", CodeChannel::Bluetooth)}) {
        EXPECT_TRUE(other.cpace_finish(phone_share));
        EXPECT_FALSE(other.open_qr_payload(sealed));
    }
}

TEST(Cpace, ALowOrderOrMalformedShareEndsTheSession) {
    // A low-order point makes the X25519 result all zeros whatever the secret is, so such a share
    // must not lead to a proof. The last two entries have the wrong length, 31 bytes and none.
    const char* shares[] = {
        "0000000000000000000000000000000000000000000000000000000000000000",
        "0100000000000000000000000000000000000000000000000000000000000000",
        "0100000000000000000000000000000000000000000000000000000000000080",
        "e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800",
        "5f9c95bca3508c24b1d0b1559c83ef5b04445cc4581c8e86d8224eddd09f1157",
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "09000000000000000000000000000000000000000000000000000000000000",
        "",
    };
    for (const char* share : shares) {
        CpaceSession session = known_session();
        EXPECT_FALSE(session.cpace_finish(from_hex(share).value())) << share;
        // The recorded share is good, but the session was spent by the bad one. A caller has to
        // start a new session to try again.
        EXPECT_FALSE(session.cpace_finish(vectors::bytes("pair_code/phone_share")));
    }
}

class CodeBook : public testing::Test {
protected:
    bool start(const LanPeer& phone) { return book.start(phone, system_random()).has_value(); }
    bool finish() { return book.finish(vectors::bytes("pair_code/phone_share")).has_value(); }

    void be_silent(const LanPeer& phone) {
        ASSERT_TRUE(start(phone));
        book.note_silence();
    }

    const LanPeer first{"10.0.0.1", 1};
    // Both phones have the same address and differ in port alone, so the tests notice if the book
    // tells phones apart by address only.
    const LanPeer second{"10.0.0.1", 2};
    PairCodeBook book{"ABCDEFGK"};
};

TEST_F(CodeBook, AsksAPhoneFourTimes) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_THAT(book.phones_to_skip(), IsEmpty());
        EXPECT_TRUE(start(first));
    }
    EXPECT_THAT(book.phones_to_skip(), ElementsAre(first));
    // The fifth start is refused and leaves no attempt open. The limit belongs to the phone and
    // not to the code, so the second phone can still be started.
    EXPECT_FALSE(start(first));
    EXPECT_FALSE(book.has_attempt());
    EXPECT_TRUE(start(second));
}

TEST_F(CodeBook, GivesSixProofsHoweverManyPhonesAnswer) {
    EXPECT_FALSE(finish());
    // A new port each time keeps the limit of four per phone out of the way, so what runs out is
    // the six proofs. Each start allows one finish, and after the sixth proof even a phone that
    // was never asked is refused.
    for (std::uint16_t port = 1; port <= 6; ++port) {
        EXPECT_TRUE(start({"10.0.0.9", port}));
        EXPECT_TRUE(finish());
        EXPECT_FALSE(finish());
    }
    EXPECT_EQ(book.tally().finished_attempts, 6U);
    EXPECT_FALSE(start(first));
}

TEST_F(CodeBook, WaitsAccordingToTheRefusal) {
    const struct {
        const char* error;
        bool after_proof;
        bool remembered;
        std::optional<Millis> wait;
    } refusals[] = {
        {"wrong", true, false, 3000},  {"wrong", false, false, 8000},         {"locked", false, true, 8000},
        {"closed", true, false, 8000}, {"closed", false, true, std::nullopt},
    };
    // The same word leads to different waits depending on whether a proof had been given: "wrong"
    // waits 3000 after a proof and 8000 before one. "closed" before a proof, with the remembered
    // flag set, gives no time for another try.
    for (const auto& [error, after_proof, remembered, wait] : refusals) {
        book = PairCodeBook("ABCDEFGK");
        start(first);
        // The condition stops early when no proof is wanted, so finish runs just for the rows
        // marked after_proof.
        EXPECT_TRUE(!after_proof || finish());
        book.note_refusal(error, remembered);
        EXPECT_EQ(book.next_try(0), wait) << error;
        EXPECT_FALSE(start(first));
    }
}

TEST_F(CodeBook, KeepsTheEarlierOfTwoTries) {
    start(first);
    book.note_refusal("locked", false);
    // The first call turns the wait into a fixed time, 2000 + 8000 = 10'000, and later calls keep
    // it. After the second refusal, 9000 + 3000 = 12'000 is later and loses, while 5000 + 3000 =
    // 8000 is earlier and wins.
    EXPECT_EQ(book.next_try(2000), 10'000);
    start(second);
    finish();
    book.note_refusal("wrong", false);
    EXPECT_EQ(book.next_try(9000), 10'000);
    EXPECT_EQ(book.next_try(5000), 8000);
}

TEST_F(CodeBook, ASilentPhoneGetsASecondChanceUnlessTheCodeWasCalledWrong) {
    be_silent(second);
    be_silent(first);
    EXPECT_THAT(book.phones_to_ask_last(), ElementsAre(first, second));
    // One silence sets no time for another try; the phones merely move to those to ask last.
    EXPECT_FALSE(book.next_try(0));

    // A second silence moves the first phone to the silent ones and sets a wait of 3000. The other
    // phone, silent once, may still be asked.
    be_silent(first);
    EXPECT_THAT(book.phones_silent(), ElementsAre(first));
    EXPECT_THAT(book.phones_to_ask(), ElementsAre(second));
    EXPECT_EQ(book.next_try(0), 3000);

    start({"10.0.0.9", 1});
    finish();
    // Another phone calling the code wrong after a proof takes away the second chance, so the
    // phone that was silent once now counts as silent too.
    book.note_refusal("wrong", false);
    EXPECT_THAT(book.phones_silent(), ElementsAre(first, second));
}

}  // namespace
}  // namespace quilm::core
