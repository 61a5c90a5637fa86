/*
 * Seals and opens three kinds of traffic, JSON messages, bulk bodies and datagrams, with one key
 * per direction of travel. What goes out is numbered by counters that start at 1. What comes in
 * must carry a new counter and pass the tag check before that counter is recorded. JSON and bulk
 * demand rising counters, each in a series of its own, while datagrams go through a replay window
 * because they may overtake one another.
 */
#include "core/secure_link.h"

#include <utility>

#include <fmt/format.h>

#include "base/json.h"
#include "core/crypto.h"
#include "core/wire.h"

namespace quilm::core {
namespace {

constexpr std::size_t kCounterSize = sizeof(std::uint32_t);

}  // namespace

SecureLink::SecureLink(const SymmetricKey& send_key, const SymmetricKey& receive_key)
    : send_(CipherKind::Aes256Gcm, send_key), receive_(CipherKind::Aes256Gcm, receive_key) {}

Json SecureLink::seal_json(const Json& message) {
    // JSON and datagrams share the sending key and both count from 1, so the counter alone does
    // not tell two seals apart; the direction passed along with it does. GCM must never use a
    // nonce twice under one key.
    const std::uint64_t counter = ++json_sent_;
    const Bytes sealed =
        crypto::gcm_seal(send_, Direction::JsonToPhone, counter, bytes_of(json::dump(message)));
    return {{"t", "x"}, {"c", counter}, {"d", crypto::b64_encode(sealed)}};
}

std::optional<Json> SecureLink::open_json(const Json& envelope) {
    const auto sealed = crypto::b64_member(envelope, "d");
    if (!sealed) {
        return refuse("b64");
    }
    const std::int64_t counter = json::integer(envelope, "c");
    // Also keeps negative numbers from turning into huge ones in the unsigned cast below.
    if (counter < 1) {
        return refuse("counter");
    }
    if (counter <= last_json_) {
        return refuse(fmt::format("replay {} <= {}", counter, last_json_));
    }
    const auto plain =
        crypto::gcm_open(receive_, Direction::JsonFromPhone, static_cast<std::uint64_t>(counter), *sealed);
    if (!plain) {
        return refuse("tag");
    }
    // Recorded after the tag check, so that a forged envelope with a high counter cannot shut out
    // genuine ones, and before parsing, so that a genuine but unreadable message still uses up its
    // counter.
    last_json_ = counter;
    auto message = wire::read_message(text_of(*plain));
    if (!message) {
        return refuse(wire::unread_text(message.error()));
    }
    return std::move(*message);
}

std::optional<BulkBody> SecureLink::open_bulk(const Json& envelope) {
    const auto sealed = crypto::b64_member(envelope, "d");
    const std::int64_t counter = json::integer(envelope, "c");
    // Fails without a reason: last_error stays with what open_json reported.
    if (!sealed || counter < 1 || counter <= last_bulk_) {
        return std::nullopt;
    }
    auto plain =
        crypto::gcm_open(receive_, Direction::BulkFromPhone, static_cast<std::uint64_t>(counter), *sealed);
    if (!plain) {
        return std::nullopt;
    }
    last_bulk_ = counter;
    return BulkBody{.bytes = std::move(*plain), .compressed = json::is_one(envelope, "z")};
}

Bytes SecureLink::seal_datagram(ByteView payload) {
    const std::uint64_t counter = ++datagrams_sent_;
    // The counter travels in front, unencrypted and in little-endian order, because the receiver
    // needs it to open the rest. Counter 258 is sent as 02 01 00 00.
    return concat({to_le(static_cast<std::uint32_t>(counter)),
                   crypto::gcm_seal(send_, Direction::DatagramToPhone, counter, payload)});
}

std::optional<Bytes> SecureLink::open_datagram(ByteView datagram) {
    if (datagram.size() < kCounterSize) {
        return std::nullopt;
    }
    const auto counter = from_le<std::uint32_t>(datagram);
    // Checked before the costlier decryption. With 163 as the highest accepted counter, 100 has
    // age 63 and may still pass, while 99 is too old.
    if (!datagrams_seen_.is_fresh(counter)) {
        return std::nullopt;
    }
    auto payload =
        crypto::gcm_open(receive_, Direction::DatagramFromPhone, counter, datagram.subspan(kCounterSize));
    if (payload) {
        // Only now, as accepting a counter from a forged datagram would move the window past
        // genuine ones.
        datagrams_seen_.accept(counter);
    }
    return payload;
}

// Returns nullopt so that open_json can store the reason and leave in one statement.
std::nullopt_t SecureLink::refuse(std::string reason) {
    last_error_ = std::move(reason);
    return std::nullopt;
}

}  // namespace quilm::core
