/*
 * Frames and parses the datagrams of one path: a magic, a type byte, then a body. Sealed bodies
 * pass through untouched, as encrypting and opening them happens elsewhere. The two directions are
 * not symmetric: hellos are built but not accepted by parse_datagram, while answers are accepted
 * but not built.
 */
#include "core/wifi.h"

#include <string_view>

#include "core/aead.h"

namespace quilm::core::wifi {
namespace {

constexpr std::string_view kMagic = "QuW1";
constexpr std::size_t kHeadSize = kMagic.size() + 1;
constexpr std::size_t kIdSize = sizeof(std::uint64_t);
constexpr std::size_t kCounterSize = sizeof(std::uint32_t);
// A sealed body with an empty payload: the counter and the tag, as SecureLink lays them out.
constexpr std::size_t kShortestSealed = kCounterSize + Aead::kTagSize;
constexpr std::size_t kShortestOther = 3;

// The kinds of datagram, in the byte after the magic.
constexpr std::uint8_t kHello = 1;
constexpr std::uint8_t kHelloAnswer = 2;
constexpr std::uint8_t kData = 3;
constexpr std::uint8_t kOther = 4;

Bytes datagram(std::uint8_t type, ByteView body) {
    return concat({bytes_of(kMagic), ByteArray<1>{type}, body});
}

std::optional<WifiDatagram> read_answer(ByteView body, std::uint64_t hello_id) {
    // The size is tested first, so that reading the id stays within the body. An answer has 8
    // bytes, or 9 with a flag.
    if (body.size() < kIdSize || body.size() > kIdSize + 1 || from_le<std::uint64_t>(body) != hello_id) {
        return std::nullopt;
    }
    // A missing flag stays distinct from false: 8 bytes give no flag, a ninth byte of 1 gives true
    // and any other value false.
    return WifiHelloAnswer{body.size() > kIdSize ? std::optional(body[kIdSize] == 1) : std::nullopt};
}

}  // namespace

Bytes hello_datagram(std::uint64_t id, std::optional<bool> flag) {
    Bytes hello = datagram(kHello, to_le(id));
    // The hello is 13 bytes long without the flag and 14 with it.
    if (flag) {
        hello.push_back(*flag ? 1 : 0);
    }
    return hello;
}

Bytes data_datagram(ByteView sealed) {
    return datagram(kData, sealed);
}

std::optional<WifiDatagram> parse_datagram(ByteView bytes, std::uint64_t hello_id) {
    // Five bytes at least, so the type byte below exists; the body may still be empty, which is
    // why each type checks its own length.
    if (bytes.size() < kHeadSize || !text_of(bytes).starts_with(kMagic)) {
        return std::nullopt;
    }
    const std::uint8_t type = bytes[kMagic.size()];
    const ByteView body = bytes.subspan(kHeadSize);
    if (type == kHelloAnswer) {
        return read_answer(body, hello_id);
    }
    if (type == kData && body.size() >= kShortestSealed) {
        return WifiData{body};
    }
    if (type == kOther && body.size() >= kShortestOther) {
        return WifiOther{body};
    }
    return std::nullopt;
}

// Expects the body of a data datagram, without magic and type, and reads the bytes that
// SecureLink::seal_datagram puts in front.
std::optional<std::uint32_t> peek_counter(ByteView sealed) {
    if (sealed.size() < kCounterSize) {
        return std::nullopt;
    }
    return from_le<std::uint32_t>(sealed);
}

}  // namespace quilm::core::wifi
