/*
 * Answers a hello with fresh keys and seals and opens the messages that follow. Two shared
 * secrets, one from the long-term keys and one from the fresh ones, are turned into one cipher key
 * per direction of travel. JSON, bulk and datagrams each count separately under their own
 * Direction, which keeps equal counters of different kinds apart. Incoming counters are checked so
 * that nothing is taken twice.
 */
#include "phone/session.h"

#include "core/handshake.h"
#include "core/labels.h"
#include "core/wire.h"

namespace quilm::phone {

namespace crypto = core::crypto;
using core::Direction;
using core::kKeySize;

Session::Session(const core::SymmetricKey& from_computer, const core::SymmetricKey& to_computer)
    : receive_(core::CipherKind::Aes256Gcm, from_computer), send_(core::CipherKind::Aes256Gcm, to_computer) {}

Json Session::seal_json(const Json& message) {
    return seal_text(bytes_of(json::dump(message)));
}

Json Session::seal_bulk(const Json& message, bool compress) {
    const Bytes plain = to_bytes(json::dump(message));
    // Compression has to come before sealing, as sealed bytes no longer shrink.
    return seal_bulk_body(compress ? core::wire::deflate(plain) : plain, compress);
}

Json Session::seal_text(ByteView text) {
    // Raised before use, so the first message carries 1 and 0 is never sent.
    return envelope("x", Direction::JsonFromPhone, ++json_sent_, text);
}

Json Session::seal_bulk_body(ByteView body, bool compressed) {
    Json sealed = envelope("xb", Direction::BulkFromPhone, ++bulk_sent_, body);
    if (compressed) {
        sealed["z"] = 1;
    }
    return sealed;
}

Json Session::envelope(const char* kind, Direction direction, std::uint64_t counter, ByteView plain) {
    return {{"t", kind},
            {"c", counter},
            {"d", crypto::b64_encode(crypto::gcm_seal(send_, direction, counter, plain))}};
}

std::optional<Json> Session::open_json(const Json& envelope) {
    // A missing counter becomes 0, which the comparison with last_json_ refuses even in a new
    // session.
    const std::uint64_t counter = json::find_uint(envelope, "c").value_or(0);
    const Bytes sealed = crypto::b64_member(envelope, "d").value_or(Bytes{});
    const auto plain = crypto::gcm_open(receive_, Direction::JsonToPhone, counter, sealed);
    // Counters must rise, though gaps are allowed: after 5, another 5 or a 4 is refused and 8 is
    // taken, and then 6 is too late. last_json_ moves only once the envelope has opened, or a
    // false counter could shut out genuine messages.
    if (!plain || counter <= last_json_) {
        return std::nullopt;
    }
    last_json_ = counter;
    return json::parse(text_of(*plain));
}

Bytes Session::seal_datagram(ByteView payload) {
    const std::uint32_t counter = ++datagrams_sent_;
    // The counter travels in front, in four little-endian bytes, because the receiver needs it to
    // open the rest.
    return concat({to_le(counter), crypto::gcm_seal(send_, Direction::DatagramFromPhone, counter, payload)});
}

std::optional<Bytes> Session::open_datagram(ByteView datagram) {
    if (datagram.size() < sizeof(std::uint32_t)) {
        return std::nullopt;
    }
    const auto counter = from_le<std::uint32_t>(datagram);
    auto payload =
        crypto::gcm_open(receive_, Direction::DatagramToPhone, counter, datagram.subspan(sizeof(counter)));
    // Datagrams may overtake one another, so a window is used here instead of a rising counter. It
    // too is updated only after the datagram has opened.
    if (!payload || !datagrams_seen_.is_fresh(counter)) {
        return std::nullopt;
    }
    datagrams_seen_.accept(counter);
    return payload;
}

std::optional<HelloAnswer> answer_hello(const Json& hello, const core::P256Secret& own,
                                        ByteView computer_public, core::Random& random) {
    const Bytes their_key = crypto::b64_member(hello, "e").value_or(Bytes{});
    const Bytes their_nonce = crypto::b64_member(hello, "nc").value_or(Bytes{});
    const auto keys = core::HelloKeys::generate(random);
    const auto static_shared = crypto::p256_ecdh(own, computer_public);
    const auto ephemeral_shared = crypto::p256_ecdh(keys.secret, their_key);
    if (!static_shared || !ephemeral_shared || their_nonce.empty()) {
        return std::nullopt;
    }
    // "k" may be absent. If present, it must match the id made from the long-term secret and this
    // hello's nonce.
    const auto key_id = crypto::b64_member(hello, "k");
    if (key_id && !crypto::ct_eq(*key_id, core::pair::key_id(*static_shared, their_nonce))) {
        return std::nullopt;
    }

    core::Secret<3 * kKeySize> derived;
    // The order of the secrets, nonces and public keys is part of the protocol; the computer must
    // join them in the same way to get the same keys.
    crypto::hkdf_sha256(concat({static_shared->view(), ephemeral_shared->view()}),
                        concat({their_nonce, keys.nonce}),
                        concat({core::labels::kLinkInfo, their_key, keys.public_key}), derived.writable());
    Json answer = core::pair::hello_message(keys);
    answer["t"] = "hello_ok";
    // The last third of the derived bytes keys this code, which shows the computer that the phone
    // has reached the same result. The first third is for receiving and the second for sending.
    answer["mac"] =
        crypto::b64_encode(crypto::hmac_sha256(derived.view().last<kKeySize>(), core::labels::kHelloMac));
    return HelloAnswer{std::move(answer),
                       Session(derived.slice<0, kKeySize>(), derived.slice<kKeySize, kKeySize>())};
}

}  // namespace quilm::phone
