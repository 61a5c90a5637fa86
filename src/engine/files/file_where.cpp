/*
 * Turns the phone's "ft_where" message into a typed answer. parse_where() reads the id, error and
 * request number by themselves, so they are there even when the target cannot be used; `where`
 * then holds the reason. A target needs a key of the right size, a port, an id and at least one
 * address.
 */
#include "engine/files/file_where.h"

#include <utility>

#include "base/json.h"
#include "base/text.h"
#include "core/crypto.h"

namespace quilm::engine {
namespace {

Result<FtTarget> parse_target(const Json& message) {
    const std::uint64_t port = json::find_uint(message, "port").value_or(0);
    const auto key =
        core::crypto::b64_decode_standard(text::trim(json::find_text(message, "key").value_or("")));
    // A missing port has become 0 and is turned away with the rest. The range test must come
    // before the cast below, which would turn 65,537 into port 1.
    if (!key || key->size() != core::kKeySize || port == 0 || !std::in_range<std::uint16_t>(port)) {
        return fail("an answer with no usable port or key");
    }
    FtTarget target{.transfer_id = json::text(message, "id"),
                    .key = core::SymmetricKey(ByteView(*key).first<core::kKeySize>()),
                    .port = static_cast<std::uint16_t>(port)};
    if (json::find_text(message, "cph") == "chacha") {
        target.cipher = core::CipherKind::ChaCha20Poly1305;
    }
    for (const std::string& listed : json::texts(message, "ip")) {
        // Entries that do not parse are skipped, so one good address among several is enough.
        if (const auto address = Ipv4::parse(listed)) {
            target.addresses.push_back(*address);
        }
    }
    if (target.transfer_id.empty() || target.addresses.empty()) {
        return fail("an answer with no address");
    }
    return target;
}

std::optional<Hotspot> parse_hotspot(const Json& message) {
    const auto ssid = json::find_text(message, "ssid");
    const auto pass = json::find_text(message, "pass");
    // A network name without a password, or the reverse, counts as no hotspot at all.
    if (!ssid || !pass) {
        return std::nullopt;
    }
    return Hotspot{std::string(*ssid), std::string(*pass)};
}

}  // namespace

WhereAnswer parse_where(const Json& message) {
    return {.id = json::text(message, "id"),
            .err = std::optional<std::string>(json::find_text(message, "err")),
            .request = json::find_uint(message, "rq"),
            .where = parse_target(message).map([&](FtTarget target) {
                // This runs only when the target was parsed. `two_links` needs an explicit false
                // in "b5"; a message without that member leaves it off.
                return FileWhere{.target = std::move(target),
                                 .path = json::text(message, "path"),
                                 .join = parse_hotspot(message),
                                 .paused = json::is_true(message, "paused"),
                                 .two_links = json::find_bool(message, "b5") == false};
            })};
}

}  // namespace quilm::engine
