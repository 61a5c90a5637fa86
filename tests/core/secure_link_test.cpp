/*
 * The computer's handshake is replayed with recorded keys, and the SecureLink it yields is tested
 * for JSON messages, bulk bodies and datagrams. known_keys fixes the random draws, shake_hands
 * turns a phone's answer into a link, and the with helpers make altered copies of messages. From
 * SealedLink on, the handshake is skipped: a link and a phone::Session share two fixed keys. The
 * counters kept by both ends decide what is accepted, so the order of the calls within a test is
 * part of what it checks.
 */
#include "core/secure_link.h"

#include <gtest/gtest.h>

#include "core/aead.h"
#include "core/handshake.h"
#include "core/vectors.h"
#include "core/wire.h"
#include "phone/session.h"

namespace quilm::core {
namespace {

HelloKeys known_keys() {
    // The script hands out its bytes in order, so the ephemeral secret has to come before the
    // nonce, as generate draws them.
    vectors::Script draws(
        concat({vectors::bytes("link/pc_ephemeral_secret"), vectors::bytes("link/pc_nonce")}));
    return HelloKeys::generate(draws);
}

std::optional<SecureLink> shake_hands(const Json& answer, const HelloKeys& keys = known_keys()) {
    return pair::open_bridge_handshake(keys, vectors::computer_secret(),
                                       vectors::bytes("phone_static_public"), answer);
}

// The message is taken by value, so the caller's original stays unchanged and can be altered
// afresh for the next case.
Json with(Json message, const char* key, Json value) {
    message[key] = std::move(value);
    return message;
}

Json with_flipped(const Json& message, const char* key) {
    // The change is made to the decoded bytes, which are then encoded again. The result is still
    // valid base64, so a refusal comes from the content and not from the encoding.
    const Bytes value = crypto::b64_member(message, key).value();
    return with(message, key, crypto::b64_encode(vectors::flipped(value, value.size() - 1)));
}

Json with_cut(const Json& message, const char* key, std::size_t size) {
    return with(message, key,
                crypto::b64_encode(ByteView(crypto::b64_member(message, key).value()).first(size)));
}

TEST(Handshake, SpeaksAsAnotherImplementationDoes) {
    const Json hello = pair::hello_with_key_id(known_keys(), vectors::computer_secret(),
                                               vectors::bytes("phone_static_public"));
    EXPECT_EQ(json::dump(hello), vectors::text("link/hello_text"));

    SecureLink link = shake_hands(vectors::message("link/hello_ok_text")).value();
    EXPECT_EQ(json::dump(link.seal_json(vectors::message("link/to_phone_plain_text"))),
              vectors::text("link/to_phone_x_text"));
    EXPECT_EQ(json::dump(link.open_json(vectors::message("link/from_phone_x_text")).value()),
              vectors::text("link/from_phone_plain_text"));

    // Opening a bulk body does not inflate it. The flag tells the caller to do so, and the
    // inflated bytes are the same text as in the JSON message above.
    const BulkBody bulk = link.open_bulk(vectors::message("link/from_phone_xb_text")).value();
    EXPECT_TRUE(bulk.compressed);
    EXPECT_EQ(wire::inflate(bulk.bytes), to_bytes(vectors::text("link/from_phone_plain_text")));

    EXPECT_EQ(link.seal_datagram(vectors::bytes("link/datagram_payload")),
              vectors::bytes("link/to_phone_datagram"));
    EXPECT_EQ(link.open_datagram(vectors::bytes("link/from_phone_datagram")),
              vectors::bytes("link/datagram_payload"));
}

TEST(Handshake, RefusesAChangedAnswerAndOneToAnotherHello) {
    const Json good = vectors::message("link/hello_ok_text");
    for (const char* key : {"e", "nc", "mac"}) {
        EXPECT_FALSE(shake_hands(with_flipped(good, key))) << key;
        EXPECT_FALSE(shake_hands(with_cut(good, key, 15))) << key;
        EXPECT_FALSE(shake_hands(with(good, key, nullptr))) << key;
    }
    // The answer itself is intact here, but it belongs to the recorded hello and not to this newly
    // drawn one.
    EXPECT_FALSE(shake_hands(good, HelloKeys::generate(system_random())));
}

TEST(Handshake, AHelloHasNoKeyIdWhenThePhonesKeyIsDamaged) {
    // A phone key that cannot be used does not stop the hello; the result is the plain message
    // without a key id.
    EXPECT_EQ(pair::hello_with_key_id(known_keys(), vectors::computer_secret(), Bytes(65, 4)),
              pair::hello_message(known_keys()));
}

class SealedLink : public testing::Test {
protected:
    // The two directions have different keys. What the phone sends is sealed under down, as the
    // datagram test below shows by building one by hand.
    const SymmetricKey up{ByteArray<32>{1}};
    const SymmetricKey down{ByteArray<32>{2}};
    const Json ping{{"t", "ping"}};
    SecureLink link{up, down};
    phone::Session phone{up, down};
};

TEST_F(SealedLink, SaysWhyItRefusesAMessageAndKeepsItsCounter) {
    // These three carry counters 1, 2 and 3. Taking the second first means that 1 is already too
    // old, although it was never opened.
    const Json skipped = phone.seal_json(ping);
    const Json taken = phone.seal_json(ping);
    const Json next = phone.seal_json(ping);
    ASSERT_TRUE(link.open_json(taken));

    // The rows fix the order of the checks. Unreadable data is reported before a bad counter, and
    // a replay before a bad tag. A counter has to be a positive integer below 2^63, so 3.0 is
    // refused. The message sealed under 3 fails its tag when it claims 900.
    const std::pair<Json, const char*> refusals[] = {
        {taken, "replay 2 <= 2"},
        {with(with(next, "d", ""), "c", 0), "b64"},
        {with(next, "c", 0), "counter"},
        {with_flipped(next, "d"), "tag"},
        {with(next, "c", 3.0), "counter"},
        {with(next, "c", 900), "tag"},
        {with(next, "c", 1ULL << 63), "counter"},
        {with_cut(next, "d", 10), "tag"},
        {with_cut(skipped, "d", 10), "replay 1 <= 2"},
    };
    for (const auto& [envelope, reason] : refusals) {
        EXPECT_FALSE(link.open_json(envelope)) << envelope;
        EXPECT_EQ(link.last_error(), reason) << envelope;
    }
    // The counter moves only for a message that opens. Had the forged 900 been remembered, this
    // genuine 3 would now be a replay.
    EXPECT_EQ(link.open_json(next).value(), ping);
}

TEST_F(SealedLink, KeepsBulkMessagesApartFromOthers) {
    const Json message = phone.seal_json(ping);
    const Json bulk = phone.seal_bulk(ping, false);
    EXPECT_FALSE(link.open_bulk(message));
    EXPECT_FALSE(link.open_json(bulk));
    EXPECT_FALSE(link.open_bulk(with(bulk, "c", 900)));
    // The body was sealed as uncompressed, and that is what counts: a changed z in the envelope
    // does not make it compressed. This call also uses up the bulk counter, so the same body is
    // refused next.
    EXPECT_FALSE(link.open_bulk(with(bulk, "z", true)).value().compressed);
    EXPECT_FALSE(link.open_bulk(bulk));
    // The JSON message was sealed before the bulk one and still opens after it, so taking a bulk
    // body does not advance the counter for JSON messages.
    EXPECT_TRUE(link.open_json(message));
}

TEST_F(SealedLink, TakesADatagramOnceAndAtMost63Late) {
    // The phone never sends counter 0, but one that came would be as late as any other.
    Aead phone_cipher(CipherKind::Aes256Gcm, down);
    // The entry for counter 0 is built by hand, a little-endian counter followed by the sealed
    // empty payload. The phone's own datagrams start at 1, so an index into sent equals the
    // counter.
    std::vector<Bytes> sent{concat(
        {to_le(std::uint32_t{0}), crypto::gcm_seal(phone_cipher, Direction::DatagramFromPhone, 0, {})})};
    while (sent.size() <= 200) {
        sent.push_back(phone.seal_datagram({}));
    }
    // After 100 arrives, 37 is 63 behind and passes once, while 36 is 64 behind and fails. After
    // 163, 100 is within reach but already taken, 101 is 62 behind and new, and 99 is 64 behind.
    const std::pair<std::size_t, bool> arrivals[] = {{1, true},   {1, false},   {0, true},   {0, false},
                                                     {3, true},   {1, false},   {2, true},   {100, true},
                                                     {37, true},  {37, false},  {36, false}, {99, true},
                                                     {163, true}, {100, false}, {101, true}, {99, false}};
    for (const auto& [counter, taken] : arrivals) {
        EXPECT_EQ(link.open_datagram(sent[counter]).has_value(), taken) << counter;
    }
}

TEST_F(SealedLink, AForgedDatagramDoesNotMoveTheWindow) {
    const Bytes genuine = phone.seal_datagram(bytes_of("voice"));
    for (std::size_t i = 0; i < genuine.size(); ++i) {
        // Some of these flips hit the counter and can make it look far ahead. If the window moved
        // before the tag was checked, the genuine datagram at the end would be too late.
        EXPECT_FALSE(link.open_datagram(vectors::flipped(genuine, i))) << i;
        EXPECT_FALSE(link.open_datagram(ByteView(genuine).first(i))) << i;
    }
    // A datagram of the link's own, sent back to it, is refused because the two directions use
    // different keys.
    EXPECT_FALSE(link.open_datagram(link.seal_datagram(bytes_of("voice"))));
    EXPECT_EQ(link.open_datagram(genuine), to_bytes("voice"));
}

}  // namespace
}  // namespace quilm::core
