/*
 * Builds the replies that let a computer find the phone on a local network, by a keyed probe or by
 * an mDNS query. Both functions work on bytes alone: they take a packet and return the reply, or
 * nothing when the packet does not call for one. The small helpers write DNS fields in network
 * byte order.
 */
#include "phone/presence.h"

#include <algorithm>
#include <string>

#include "core/lan_probe.h"
#include "core/mdns.h"

namespace quilm::phone::presence {
namespace {

constexpr std::size_t kDnsHeaderSize = 12;

constexpr std::uint16_t kAddressRecord = 1;
constexpr std::uint16_t kPointerRecord = 12;
constexpr std::uint16_t kTextRecord = 16;
constexpr std::uint16_t kServiceRecord = 33;

ByteArray<2> word(std::size_t value) {
    return to_be(static_cast<std::uint16_t>(value));
}

Bytes counted(std::string_view text) {
    // DNS labels and TXT strings share this form. The length is one byte, so the text must be
    // short; a zero length ends a name.
    return concat({to_be(static_cast<std::uint8_t>(text.size())), bytes_of(text)});
}

// The end of a name, given as the place in the message where it already stands.
ByteArray<2> pointer(std::size_t offset) {
    // The two top bits mark a compression pointer, leaving 14 for the offset. Offset 12 gives
    // 0xC00C.
    return word(0xC000 | offset);
}

Bytes record(ByteView owner, std::uint16_t type, ByteView data) {
    constexpr std::uint32_t kSecondsToLive = 120;
    // The 1 after the type is the Internet class.
    return concat({owner, word(type), word(1), to_be(kSecondsToLive), word(data.size()), data});
}

}  // namespace

std::optional<Bytes> answer_probe(ByteView probe, const core::AdvertKey& key, const Place& place) {
    constexpr std::size_t kNonceOffset = 5;
    if (probe.size() < kNonceOffset + sizeof(core::ProbeNonce)) {
        return std::nullopt;
    }
    const auto nonce = *to_array<8>(probe.subspan(kNonceOffset, sizeof(core::ProbeNonce)));
    // The whole probe is built again from the key and its own nonce, so another key, a changed
    // byte or a longer packet gets no answer.
    if (!std::ranges::equal(probe, core::lan::probe(key, nonce))) {
        return std::nullopt;
    }
    const std::uint8_t flags = place.hotspot ? 1 : 0;
    // The tag covers the nonce, port and flags, which ties the reply to this probe and to what it
    // states.
    return concat({bytes_of("QuD1\x02"), nonce, to_be(place.port), to_be(flags),
                   core::lan::reply_tag(key, nonce, place.port, flags)});
}

std::optional<Bytes> answer_mdns(ByteView query, const Place& place,
                                 const std::optional<core::AdvertValue>& advert, bool shows_code) {
    const auto asked = core::lan::read_dns_name(query, kDnsHeaderSize);
    // The top bit of byte 2 marks a response. A name has been read beyond the header by then, so
    // that byte exists.
    const bool is_response = asked && (query[2] & 0x80) != 0;
    if (!asked || is_response || asked->dotted != core::lan::kMdnsService) {
        return std::nullopt;
    }
    const ByteView service = query.subspan(kDnsHeaderSize, asked->end - kDnsHeaderSize);
    // The pointer holds only because the answer has no question section and starts its first
    // record with the service name, at offset 12 as in the query.
    const Bytes instance = concat({counted("Phone"), pointer(kDnsHeaderSize)});
    const Bytes host = concat({counted("Android"), counted("local"), counted("")});
    const Bytes text =
        concat({counted(advert ? "t=" + to_hex(*advert) : ""), counted(shows_code ? "p=1" : "p=0")});

    constexpr std::size_t kAuthoritativeResponse = 0x8400;
    // The counts are no questions, one answer (the pointer record), no authority records, and the
    // rest as additional ones. With two addresses the last count is 4, and it must match the
    // records appended.
    Bytes answer =
        concat({word(0), word(kAuthoritativeResponse), word(0), word(1), word(0),
                word(2 + place.addresses.size()), record(service, kPointerRecord, instance),
                record(instance, kServiceRecord, concat({word(0), word(0), word(place.port), host})),
                record(instance, kTextRecord, text)});
    for (const Ipv4 address : place.addresses) {
        append(answer, record(host, kAddressRecord, to_be(address.bits)));
    }
    return answer;
}

}  // namespace quilm::phone::presence
