/*
 * Checks how a phone is found on the local network: the arithmetic of subnets, the probe with its
 * authenticated reply, and the reading of mDNS answers. Small builders assemble DNS messages byte
 * by byte, so that tests can include damaged, misleading or excessive records. Names, records and
 * whole responses are built on top of each other, and the parser must join them back into
 * instances. Shared vectors supply the key, the nonce and the phone's advert.
 */
#include <gmock/gmock.h>

#include "base/text.h"
#include "core/lan_probe.h"
#include "core/mdns.h"
#include "core/subnet.h"
#include "core/vectors.h"

namespace quilm::core {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

Ipv4 ip(std::string_view dotted) {
    return Ipv4::parse(dotted).value();
}

TEST(Subnet, KnowsPrefixesOf8To30Bits) {
    // 26 bits keep the top two bits of the last byte: 77 becomes 64.
    EXPECT_EQ(lan::cidr(ip("192.168.1.77"), 26), "192.168.1.64/26");
    EXPECT_EQ(lan::broadcast_addr(ip("10.1.2.3"), 8), ip("10.255.255.255"));
    EXPECT_FALSE(lan::cidr(ip("10.0.0.1"), 31));
    EXPECT_FALSE(lan::broadcast_addr(ip("10.0.0.1"), 7));
    for (const char* network : {"192.168.1.0/24", "192.168.1.9/+24", "192.168.1.4/30"}) {
        EXPECT_TRUE(lan::ip_in_cidr(ip("192.168.1.7"), network)) << network;
    }
    for (const char* network :
         {"192.168.1.8/30", "192.168.1.7/32", "192.168.1.0/7", "192.168.1.0/+", "192.168.1.0", "/24"}) {
        EXPECT_FALSE(lan::ip_in_cidr(ip("192.168.1.7"), network)) << network;
    }
}

TEST(Probe, TakesOnlyThePairedPhonesReplyToThisProbe) {
    const auto key = vectors::array<32>("discovery/advert_key");
    const auto nonce = vectors::array<8>("discovery/nonce");
    const Bytes reply = vectors::bytes("discovery/reply_port_47821_flag_1");
    EXPECT_EQ(lan::probe(key, nonce), vectors::bytes("discovery/probe"));
    EXPECT_EQ(lan::parse_reply(reply, key, nonce), (ProbeAnswer{47821, true}));

    // The same reply must not count as an answer to a probe with another nonce.
    EXPECT_FALSE(lan::parse_reply(reply, key, ProbeNonce{}));
    EXPECT_FALSE(lan::parse_reply(concat({reply, Bytes{0}}), key, nonce));
    // Changes each byte in turn and cuts the reply at each length, so no part of it goes
    // unchecked.
    for (std::size_t i = 0; i < reply.size(); ++i) {
        EXPECT_FALSE(lan::parse_reply(vectors::flipped(reply, i), key, nonce)) << i;
        EXPECT_FALSE(lan::parse_reply(ByteView(reply).first(i), key, nonce)) << i;
    }
    // Computes a matching tag for any port and flags, so that a refusal below is due to the values
    // and not to the tag.
    const auto genuine = [&](std::uint16_t port, std::uint8_t flags) {
        return concat(
            {ByteView(reply).first(13), to_be(port), to_be(flags), lan::reply_tag(key, nonce, port, flags)});
    };
    EXPECT_FALSE(lan::parse_reply(genuine(0, 1), key, nonce));
    // Only the lowest flag bit is read: 2 leaves it clear and gives false, but the reply is still
    // accepted.
    EXPECT_EQ(lan::parse_reply(genuine(5, 2), key, nonce), (ProbeAnswer{5, false}));
}

// DNS labels and TXT strings share this form, one length byte and then the text, so both are built
// here. An item must not be longer than 255 bytes.
Bytes strings(const std::vector<std::string_view>& items) {
    Bytes out;
    for (const std::string_view item : items) {
        out.push_back(static_cast<std::uint8_t>(item.size()));
        append(out, bytes_of(item));
    }
    return out;
}

Bytes name(const std::string& dotted) {
    // The added dot gives an empty last piece, whose length byte 0 ends the name.
    return strings(text::split(dotted + '.', '.'));
}

Bytes record(const std::string& owner, std::uint16_t type, ByteView data) {
    // The six zero bytes fill the class and the time to live; the length of the data follows them.
    return concat({name(owner), to_be(type), Bytes(6), to_be(static_cast<std::uint16_t>(data.size())), data});
}

Bytes service(const std::string& owner, std::uint16_t port, const std::string& host) {
    // Type 33 is SRV. Its data starts with priority and weight, four bytes left at zero here,
    // before the port and the host.
    return record(owner, 33, concat({Bytes(4), to_be(port), name(host)}));
}

Bytes address(const std::string& host, std::string_view dotted) {
    return record(host, 1, to_be(ip(dotted).bits));
}

// It repeats the question, and claims far more records than it has.
Bytes response(const std::vector<Bytes>& records) {
    Bytes message = lan::mdns_query(lan::kMdnsService, false);
    // Sets the bits for a response and for an authoritative answer.
    message[2] = 0x84;
    // This is the high byte of the answer count, so the message claims 0x2700 = 9984 records. The
    // parser has to stop at the end of the data instead.
    message[6] = 0x27;
    for (const Bytes& one : records) {
        append(message, one);
    }
    return message;
}

TEST(Mdns, AsksForTheService) {
    const std::string question =
        "000000000001000000000000"
        "065f7175696c6d"
        "045f746370"
        "056c6f63616c"
        "00"
        "000c";
    // The top bit of the class asks for a unicast reply. The second call shows that a final dot in
    // the name changes nothing.
    EXPECT_EQ(to_hex(lan::mdns_query(lan::kMdnsService, true)), question + "8001");
    EXPECT_EQ(to_hex(lan::mdns_query("_quilm._tcp.local.", false)), question + "0001");
}

TEST(Mdns, FollowsPointersButNotRoundALoop) {
    // Reading at 7 jumps to 3, takes "a", jumps to 0 and takes "b". The end is 9, just after the
    // first pointer, because the record goes on there and not where the jumps led. Offset 9 points
    // to itself, 11 has a reserved label type, 13 is half a pointer, and 14 is past the end.
    const Bytes message{1, 'b', 0, 1, 'a', 0xC0, 0, 0xC0, 3, 0xC0, 9, 0x40, 0, 0xC0};
    const DnsName read = lan::read_dns_name(message, 7).value();
    EXPECT_EQ(read.dotted, "a.b");
    EXPECT_EQ(read.end, 9U);
    for (const std::size_t offset : {9, 11, 13, 14}) {
        EXPECT_FALSE(lan::read_dns_name(message, offset)) << offset;
    }
}

TEST(Mdns, JoinsRecordsIntoInstancesAndKnowsThePairedPhone) {
    const std::string advert = vectors::text("discovery/advert_value");
    // Host and service names match whatever their case, and records may come before the ones that
    // refer to them. Port 0, the bare service name and the printer's service must give no
    // instance.
    const Bytes message = response({
        address("HOST.local", "172.31.0.5"),
        address("host.local", "8.8.8.8"),
        address("other.local", "10.0.0.2"),
        service("Other._quilm._tcp.local", 7, "other.local"),
        service("Ours._Quilm._tcp.local", 47821, "Host.local"),
        service("closed._quilm._tcp.local", 0, "host.local"),
        service("_quilm._tcp.local", 8, "host.local"),
        service("printer._ipp._tcp.local", 9, "host.local"),
        record("other._quilm._tcp.local", 16, strings({"t=0A0B0C0D0E0F,zz,0102", "p=1"})),
        record("ours._quilm._tcp.local", 16, strings({"", "p=10", "t=+10203040506, " + advert})),
    });
    const MdnsInstance other{ip("10.0.0.2"), 7, {{10, 11, 12, 13, 14, 15}}, true};
    const MdnsInstance ours{
        ip("172.31.0.5"), 47821, {{1, 2, 3, 4, 5, 6}, vectors::array<6>("discovery/advert_value")}, false};
    EXPECT_THAT(lan::parse_mdns_answer(message), ElementsAre(other, ours));

    const auto key = vectors::array<32>("discovery/advert_key");
    EXPECT_THAT(lan::find_in_mdns_answer(message, key), ElementsAre(ours));
    // The advert is in the last record, so any cut loses it and the phone must not be found, nor
    // may the parser read past the end.
    for (std::size_t size = 0; size < message.size(); ++size) {
        EXPECT_THAT(lan::find_in_mdns_answer(ByteView(message).first(size), key), IsEmpty());
    }
    Bytes query = message;
    // Clearing this byte turns the message into a query, which must give nothing even though its
    // records are intact.
    query[2] = 0;
    EXPECT_THAT(lan::parse_mdns_answer(query), IsEmpty());
}

TEST(Mdns, ReadsAtMost128Records) {
    // After 126 fillers the service is record 127 and the first address 128, the last one that is
    // read. The second address is record 129 and stays unread.
    std::vector<Bytes> records(126, record("filler", 99, {}));
    records.push_back(service("a._quilm._tcp.local", 7, "host"));
    records.push_back(address("host", "10.0.0.1"));
    records.push_back(address("host", "10.0.0.2"));
    EXPECT_THAT(lan::parse_mdns_answer(response(records)),
                ElementsAre(Field(&MdnsInstance::address, ip("10.0.0.1"))));
}

}  // namespace
}  // namespace quilm::core
