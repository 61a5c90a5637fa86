/*
 * Holds the phone's key pair and invite secret, and decides which computer may pair and open a
 * session. The invite carries the public key and the secret; a "pair" message must prove knowledge
 * of that secret before its key is stored in `computer_`. A later "hello" is answered with that
 * stored key, and the resulting session is handed to the link. Orders can make either step fail on
 * purpose.
 */
#include "phone/pairing.h"

#include <fmt/format.h>

#include "core/crypto.h"
#include "core/labels.h"
#include "phone/pictures.h"

namespace quilm::phone {

namespace crypto = core::crypto;

// The secrets are drawn in the order in which the members are declared, so moving those
// declarations changes what a repeatable random source yields for each.
Pairing::Pairing(Bus& bus, Link& link, const Place& place)
    : bus_(bus),
      link_(link),
      place_(place),
      secret_(crypto::p256_random_secret(bus.random)),
      invite_secret_(bus.random.array<16>()) {
    bus.plain_messages.on("pair", [this](const Json& message) { on_pair(message); });
    bus.plain_messages.on("hello", [this](const Json& message) { on_hello(message); });
    bus.messages.on("unpaired", [this](const Json&) { forget(); });

    bus.orders.on("invite", [this](const Json&) { report_invite(); });
    bus.orders.on("full", [this](const Json& order) { full_ = order.value("on", true); });
    bus.orders.on("refuse", [this](const Json& order) {
        pair_refusal_ = json::text(order, "pair");
        hello_refusal_ = json::text(order, "hello");
    });
    // The computer is told first, while the link still has its session; `forget` touches only the
    // stored key.
    bus.orders.on("unpair", [this](const Json&) {
        link_.send({{"t", "unpaired"}});
        forget();
    });
}

core::P256Public Pairing::public_key() const {
    return crypto::p256_public_bytes(secret_);
}

std::string Pairing::invite() const {
    const std::string keys = crypto::b64_encode(public_key()) + ':' + crypto::b64_encode(invite_secret_);
    if (place_.addresses.empty()) {
        return "bridgepair:v1:" + keys;
    }
    // With addresses A and B and the default port, the invite ends in "47821:A,B".
    std::string text = fmt::format("bridgepair:lan1:{}:{}:", keys, place_.port);
    for (const Ipv4 address : place_.addresses) {
        text += address.to_string() + ',';
    }
    // Takes off the last comma. There is one to take, as an empty address list has returned above.
    text.pop_back();
    return text;
}

void Pairing::report_invite() {
    bus_.report("invite",
                {{"text", invite()}, {"png", core::crypto::b64_encode_standard(to_png(qr_image(invite())))}});
}

void Pairing::trust(ByteView computer_public) {
    computer_ = to_bytes(computer_public);
    bus_.report("paired");
}

void Pairing::forget() {
    computer_.clear();
    bus_.report("unpaired");
}

std::optional<core::AdvertKey> Pairing::advert_key() const {
    return core::pair::adv_key(secret_, computer_);
}

std::optional<core::AdvertValue> Pairing::advert_value() const {
    const auto key = advert_key();
    if (!key) {
        return std::nullopt;
    }
    // It changes with time, so that it does not give the phone away.
    const auto chosen = to_be(static_cast<std::uint16_t>(bus_.now / kMinute));
    // Two bytes of the minute count and four of its HMAC make the six. The count wraps after 65536
    // minutes, about 45 days.
    return to_array<6>(concat({chosen, crypto::short_hmac<4>(*key, {core::labels::kAdvertTag, chosen})}));
}

void Pairing::on_pair(const Json& message) {
    const Bytes computer = crypto::b64_member(message, "pub").value_or(Bytes{});
    // The order matters: an ordered refusal beats everything, and only a computer that has proved
    // it saw the invite learns that the phone is full. When full, a request with "replace" still
    // goes through and overwrites the stored key.
    if (!pair_refusal_.empty()) {
        link_.send_plain({{"t", "pair_err"}, {"err", pair_refusal_}});
    } else if (!saw_invite(message, computer)) {
        link_.send_plain({{"t", "pair_err"}, {"err", "bad token"}});
    } else if (full_ && !json::is_one(message, "replace")) {
        link_.send_plain({{"t", "peer_full"}, {"kind", json::text(message, "kind")}});
    } else {
        trust(computer);
        link_.send_plain({{"t", "pair_ok"}});
    }
}

bool Pairing::saw_invite(const Json& message, ByteView computer_public) const {
    Bytes covered = concat({computer_public, public_key()});
    if (!link_.on_bluetooth()) {
        // Over the LAN the code also covers "replace" and "kind", so changing either on the way
        // spoils it. The computer must join the same fields in the same order.
        const ByteArray<1> replace{json::is_one(message, "replace")};
        covered = concat({core::labels::kLanPair, covered, replace, bytes_of(json::text(message, "kind"))});
    }
    // A missing or undecodable key comes in empty and fails to parse, which refuses the request
    // whatever its code.
    return crypto::p256_parse_public(computer_public) &&
           json::text(message, "mac") == crypto::b64_encode(crypto::hmac_sha256(invite_secret_, covered));
}

void Pairing::on_hello(const Json& message) {
    // With a refusal ordered, the hello is not even examined, and the ordered text replaces
    // "unknown".
    auto answer =
        hello_refusal_.empty() ? answer_hello(message, secret_, computer_, bus_.random) : std::nullopt;
    if (!answer) {
        link_.send_plain({{"t", "hello_err"}, {"err", hello_refusal_.empty() ? "unknown" : hello_refusal_}});
        return;
    }
    // The answer leaves in the plain before the session begins. The session is then moved out, so
    // `answer` must not be used for it again.
    link_.send_plain(answer->message);
    link_.begin_session(std::move(answer->session));
}

}  // namespace quilm::phone
