/*
 * Reads a phone's invite, from text or from a QR code in a picture, and builds the "pair" message
 * that answers it. An invite is a colon-separated line in a short form with keys only, or a LAN
 * form that adds a port and addresses. The messages build on one another: pair_base proves
 * knowledge of the invite's secret, pair_message adds the request, and lan_pair_message replaces
 * the MAC with one that covers more.
 */
#include "core/pair.h"

#include <algorithm>
#include <utility>

#include "base/json.h"
#include "base/text.h"
#include "core/labels.h"
#include "core/picture.h"
#include "core/qr.h"
#include "core/subnet.h"

namespace quilm::core::pair {
namespace {

constexpr std::size_t kMaxAddresses = 4;

// Where the fields of an invite stand. The short form ends before the port.
constexpr std::size_t kScheme = 0;
constexpr std::size_t kForm = 1;
constexpr std::size_t kPublicKey = 2;
constexpr std::size_t kSecret = 3;
constexpr std::size_t kPort = 4;
constexpr std::size_t kAddresses = 5;
constexpr std::size_t kFieldCount = 6;

std::optional<BridgePair> read_keys(std::string_view public_key, std::string_view secret) {
    // Text that is not base64 becomes empty bytes, which then fail the same checks as a key or
    // secret of the wrong length.
    const auto point = crypto::p256_parse_public(crypto::b64_decode(public_key).value_or(Bytes{}));
    Bytes secret_bytes = crypto::b64_decode(secret).value_or(Bytes{});
    BridgePair invite;
    if (!point || secret_bytes.size() != invite.secret.view().size()) {
        return std::nullopt;
    }
    invite.phone_public = *point;
    std::ranges::copy(secret_bytes, invite.secret.writable().begin());
    wipe(secret_bytes);
    return invite;
}

// One address outside the private ranges spoils the list: no real phone would name it.
std::optional<std::vector<std::string>> read_addresses(std::string_view list) {
    std::vector<std::string> kept;
    for (const std::string_view piece : text::split(list, ',')) {
        const std::string_view address = text::trim(piece);
        if (address.empty()) {
            continue;
        }
        if (!lan::is_private_v4_text(address)) {
            return std::nullopt;
        }
        // The limit is applied after the check above, so a fifth address is dropped but can still
        // spoil the list if it is not private. An empty list is valid and gives no addresses.
        if (kept.size() < kMaxAddresses && std::ranges::find(kept, address) == kept.end()) {
            kept.emplace_back(address);
        }
    }
    return kept;
}

}  // namespace

std::optional<BridgePair> parse_bridge_pair(std::string_view invite) {
    const auto fields = text::split(text::trim(invite), ':');
    // The field count is tested before kForm is read. kPort doubles as the size of the short form,
    // since the port would be the first field it lacks.
    const bool short_form = fields.size() == kPort && fields[kForm] == "v1";
    const bool lan_form = fields.size() == kFieldCount && fields[kForm] == "lan1";
    if (fields[kScheme] != "bridgepair" || !(short_form || lan_form)) {
        return std::nullopt;
    }
    auto read = read_keys(fields[kPublicKey], fields[kSecret]);
    if (!read || short_form) {
        return read;
    }
    const auto port = text::parse_int<std::uint16_t>(fields[kPort]);
    auto addresses = read_addresses(fields[kAddresses]);
    if (!port || !addresses) {
        return std::nullopt;
    }
    // Port 0 is accepted and means that no port is known, whereas a port that does not parse
    // rejects the whole invite.
    read->port = *port != 0 ? port : std::nullopt;
    read->addresses = std::move(*addresses);
    return read;
}

std::optional<BridgePair> scan_pair_image(ByteView picture) {
    const auto image = picture::decode_grey(picture);
    if (!image) {
        return std::nullopt;
    }
    // Other QR codes in the picture are passed over until one parses as an invite.
    for (const std::string& found : qr::read_all(*image)) {
        if (auto invite = parse_bridge_pair(found)) {
            return invite;
        }
    }
    return std::nullopt;
}

Json pair_base(const P256Secret& own, const BridgePair& invite) {
    const P256Public own_public = crypto::p256_public_bytes(own);
    // The own key goes first and the phone's second; the order is part of what the MAC covers.
    const Sha256Digest mac = crypto::hmac_parts(invite.secret.view(), {own_public, invite.phone_public});
    return {{"t", "pair"}, {"pub", crypto::b64_encode(own_public)}, {"mac", crypto::b64_encode(mac)}};
}

Json pair_message(const P256Secret& own, const BridgePair& invite, std::string_view kind, bool replace) {
    Json message = pair_base(own, invite);
    message["mp"] = 1;
    message["kind"] = kind;
    // The field is left out when false, not sent as 0.
    if (replace) {
        message["replace"] = 1;
    }
    return message;
}

Json lan_pair_message(const P256Secret& own, const BridgePair& invite, std::string_view kind, bool replace) {
    const ByteArray<1> replace_byte{replace};
    Json message = pair_message(own, invite, kind, replace);
    // This overwrites the MAC from pair_base. The replace byte is always included, as 0 or 1, even
    // when the message has no "replace" field. The label keeps this MAC distinct from the plain
    // one.
    message["mac"] = crypto::b64_encode(
        crypto::hmac_parts(invite.secret.view(), {labels::kLanPair, crypto::p256_public_bytes(own),
                                                  invite.phone_public, replace_byte, bytes_of(kind)}));
    return message;
}

}  // namespace quilm::core::pair
