#pragma once

#include <optional>

#include "base/bytes.h"
#include "core/crypto.h"

namespace quilm::core {

// Lets the computer tell its own phone's adverts, mDNS answers and probe replies from those of others.
using AdvertKey = ByteArray<32>;

// Two bytes of the phone's choice, then a four-byte tag.
using AdvertValue = ByteArray<6>;

namespace pair {

std::optional<AdvertKey> adv_key(const P256Secret& own, ByteView phone_public);
bool check_adv(const AdvertKey& key, ByteView value);

}  // namespace pair
}  // namespace quilm::core
