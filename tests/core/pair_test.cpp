/*
 * Invite texts are parsed into a BridgePair, from which the computer's pairing messages are built
 * and compared with recorded ones. Parsing is lenient about spacing and repeated addresses but
 * refuses the whole invite if a field is bad. The same two keys, the computer's secret and the
 * phone's public key, also give the key that recognises the paired phone's advert. The helpers at
 * the top assemble invites, with parameters for spoiling one field at a time.
 */
#include "core/pair.h"

#include <gmock/gmock.h>

#include "core/advert.h"
#include "core/vectors.h"

namespace quilm::core {
namespace {

using testing::ElementsAre;

std::string keys(ByteView public_key = vectors::bytes("phone_static_public"), std::size_t secret_size = 16) {
    return crypto::b64_encode(public_key) + ':' + crypto::b64_encode(Bytes(secret_size, 1));
}

std::string lan_invite(const std::string& tail) {
    return "bridgepair:lan1:" + keys() + ':' + tail;
}

TEST(Pair, AnswersAnInviteAsAnotherImplementationDoes) {
    const BridgePair invite = pair::parse_bridge_pair(vectors::text("pairing/invite_text")).value();
    EXPECT_EQ(invite.port, 47821);
    EXPECT_THAT(invite.addresses, ElementsAre("192.168.1.20"));

    const P256Secret own = vectors::computer_secret();
    EXPECT_EQ(json::dump(pair::pair_message(own, invite, "windows", false)),
              vectors::text("pairing/bluetooth_text"));
    EXPECT_EQ(json::dump(pair::lan_pair_message(own, invite, "windows", false)),
              vectors::text("pairing/lan_text"));
    EXPECT_EQ(json::dump(pair::lan_pair_message(own, invite, "windows", true)),
              vectors::text("pairing/lan_replace_text"));
}

TEST(Invite, KeepsTheFirstFourDistinctAddresses) {
    const auto invite = pair::parse_bridge_pair(
                            lan_invite("+8080:10.0.0.1, 10.0.0.1,,172.16.0.2 ,10.0.0.3,10.0.0.4,10.0.0.5"))
                            .value();
    EXPECT_EQ(invite.port, 8080);
    EXPECT_THAT(invite.addresses, ElementsAre("10.0.0.1", "172.16.0.2", "10.0.0.3", "10.0.0.4"));

    // An invite can be valid without saying where the phone is. Port 0 is read as no port, and the
    // v1 form has neither port nor addresses.
    for (const std::string& nowhere : {lan_invite("0:"), "\u00A0 bridgepair:v1:" + keys() + "\r\n"}) {
        const auto read = pair::parse_bridge_pair(nowhere).value();
        EXPECT_FALSE(read.port);
        EXPECT_TRUE(read.addresses.empty());
    }
}

TEST(Invite, AnyBadFieldRefusesTheWhole) {
    const Bytes key = vectors::bytes("phone_static_public");
    const std::string refused[] = {
        "",
        "bridgepair",
        "BRIDGEPAIR:v1:" + keys(),
        "bridgepair:v2:" + keys(),
        "bridgepair:lan1:" + keys(),
        "bridgepair:v1:" + keys() + ":1:",
        "bridgepair:v1:" + keys(key, 15),
        "bridgepair:v1:" + keys(key, 17),
        "bridgepair:v1:" + keys(vectors::flipped(key, 64)),
        lan_invite(":10.0.0.1"),
        lan_invite("65536:10.0.0.1"),
        lan_invite("-0:10.0.0.1"),
        lan_invite("1:10.0.0.1,phone"),
        lan_invite("1:10.0.0.1,10.0.0.2,10.0.0.3,10.0.0.4,8.8.8.8"),
    };
    for (const std::string& invite : refused) {
        EXPECT_FALSE(pair::parse_bridge_pair(invite)) << invite;
    }
}

TEST(Advert, OnlyThePairedPhonesValuePasses) {
    const AdvertKey key =
        pair::adv_key(vectors::computer_secret(), vectors::bytes("phone_static_public")).value();
    EXPECT_EQ(key, vectors::array<32>("discovery/advert_key"));

    const Bytes value = vectors::bytes("discovery/advert_value");
    EXPECT_TRUE(pair::check_adv(key, value));
    EXPECT_FALSE(pair::check_adv(AdvertKey{}, value));
    // This value ends with the genuine one but is two bytes too long, so a check that looked only
    // at the tail would let it pass.
    EXPECT_FALSE(pair::check_adv(key, concat({ByteView(value).first(2), value})));
    for (std::size_t i = 0; i < value.size(); ++i) {
        EXPECT_FALSE(pair::check_adv(key, vectors::flipped(value, i)));
        EXPECT_FALSE(pair::check_adv(key, ByteView(value).first(i)));
    }
}

}  // namespace
}  // namespace quilm::core
