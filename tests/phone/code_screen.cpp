/*
 * Hands over the invite through a CPace exchange of four messages. The computer's "pc1" brings its
 * share; the phone answers with its own in "pc2" and keeps the expected proof and a key. A
 * matching proof in "pc3" gets the sealed invite in "pc4". A refusal at either step is a "pc_err"
 * with the reason.
 */
#include "phone/code_screen.h"

#include <utility>

#include "core/aead.h"
#include "core/cpace.h"
#include "core/curve25519.h"
#include "core/labels.h"
#include "core/pair_code.h"

namespace quilm::phone {
namespace {

namespace crypto = core::crypto;
namespace labels = core::labels;
namespace pair_code = core::pair_code;
using core::kKeySize;

// Seven random symbols, with a check symbol computed over them at the end.
std::string random_code(core::Random& random) {
    std::string code;
    for (const std::uint8_t byte : random.array<7>()) {
        code += pair_code::kAlphabet[byte % pair_code::kAlphabet.size()];
    }
    return code + pair_code::check_symbol(code);
}

}  // namespace

CodeScreen::CodeScreen(Bus& bus, Link& link, const Pairing& pairing)
    : bus_(bus), link_(link), pairing_(pairing), code_(random_code(bus.random)) {
    bus.plain_messages.on("pc1", [this](const Json& message) { on_share(message); });
    bus.plain_messages.on("pc3", [this](const Json& message) { on_proof(message); });
    bus.link_down.add([this] { exchange_.reset(); });
    bus.orders.on("code", [this](const Json& order) {
        // An order without "code" keeps the present one, while one without "state" opens the
        // screen again.
        code_ = json::text(order, "code", code_);
        state_ = json::text(order, "state", "open");
        bus_.report("code", {{"code", code_}, {"state", state_}});
    });
}

void CodeScreen::on_share(const Json& message) {
    if (!open()) {
        return refuse(state_);
    }
    const Bytes their_share = crypto::b64_member(message, "e").value_or(Bytes{});
    const core::Secret<32> secret(bus_.random.array<32>());
    // The channel goes into the generator along with the code, so both ends must mean the same
    // code and the same kind of link to reach one key.
    const auto& channel = link_.on_bluetooth() ? labels::kCodeChannelBle : labels::kCodeChannelLan;
    const auto share = crypto::x25519(secret, pair_code::generator(bytes_of(code_), channel, {}).view());
    const auto shared = crypto::x25519(secret, their_share);
    if (!share || !shared) {
        return refuse("bad");
    }
    // One derivation gives two keys: the first half makes the proof, the second seals the invite.
    core::Secret<2 * kKeySize> derived;
    crypto::hkdf_sha256(pair_code::session_key(*shared, their_share, share->view()).view(), labels::kCodeSalt,
                        labels::kCodeInfo, derived.writable());
    // A new share replaces an exchange that was not finished.
    exchange_ = Exchange{
        .proof = crypto::hmac_sha256(derived.view().first<kKeySize>(), pair_code::lv_cat({their_share, {}})),
        .seal_key = derived.slice<kKeySize, kKeySize>(),
    };
    link_.send_plain({{"t", "pc2"}, {"e", crypto::b64_encode(share->view())}});
}

void CodeScreen::on_proof(const Json& message) {
    // Taken out before the check, so each exchange allows one try: after a wrong proof the
    // computer must start again with "pc1".
    const auto exchange = std::exchange(exchange_, std::nullopt);
    if (!exchange || json::text(message, "mac") != crypto::b64_encode(exchange->proof)) {
        return refuse("wrong");
    }
    core::Aead cipher(core::CipherKind::Aes256Gcm, exchange->seal_key);
    const Bytes sealed = cipher.seal({}, bytes_of(pairing_.invite()), labels::kCodeInvite);
    link_.send_plain({{"t", "pc4"}, {"d", crypto::b64_encode(sealed)}});
}

void CodeScreen::refuse(const std::string& why) {
    link_.send_plain({{"t", "pc_err"}, {"err", why}});
}

}  // namespace quilm::phone
