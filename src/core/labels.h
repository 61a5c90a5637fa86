#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

// The fixed texts that keep the protocol's derivations apart. A phone with other labels cannot link.
namespace quilm::core::labels {

// Compiles only when the text has exactly the length that the protocol gives the label.
template <std::size_t Length, std::size_t Size>
requires(Size == Length + 1) consteval ByteArray<Length> label(const char (&text)[Size]) {
    ByteArray<Length> bytes{};
    for (std::size_t i = 0; i < Length; ++i) {
        bytes[i] = static_cast<std::uint8_t>(text[i]);
    }
    return bytes;
}

inline constexpr auto kKeyId = label<12>("quilm-key-id");
inline constexpr auto kLinkInfo = label<9>("quilmlink");
inline constexpr auto kHelloMac = label<6>("linked");

inline constexpr auto kLanPair = label<17>("quilm-pair-lan-v1");
inline constexpr auto kAdvertKey = label<12>("quilm-advert");
inline constexpr auto kAdvertTag = label<3>("tag");

inline constexpr auto kProbe = label<12>("quilm-lan-rq");
inline constexpr auto kProbeReply = label<12>("quilm-lan-rp");

inline constexpr auto kCodeChannelLan = label<21>("quilm-pair-code-1/lan");
inline constexpr auto kCodeChannelBle = label<21>("quilm-pair-code-1/ble");
inline constexpr auto kCodeSalt = label<17>("quilm-code-salt-1");
inline constexpr auto kCodeInfo = label<14>("quilm-code-key");
inline constexpr auto kCodeInvite = label<20>("quilm-code-invite-v1");

inline constexpr auto kFtServer = label<1>("S");
inline constexpr auto kFtClient = label<1>("C");
inline constexpr auto kFtToPhone = label<3>("c2p");
inline constexpr auto kFtFromPhone = label<3>("p2c");

}  // namespace quilm::core::labels
