/*
 * Derives an advert key from an ECDH secret and checks adverts against it: the last four bytes
 * must equal a short HMAC over a label and the first two.
 */
#include "core/advert.h"

#include "core/labels.h"

namespace quilm::core::pair {

std::optional<AdvertKey> adv_key(const P256Secret& own, ByteView phone_public) {
    const auto shared = crypto::p256_ecdh(own, phone_public);
    if (!shared) {
        return std::nullopt;
    }
    return crypto::hmac_sha256(shared->view(), labels::kAdvertKey);
}

bool check_adv(const AdvertKey& key, ByteView value) {
    constexpr std::size_t kChosenSize = 2;
    constexpr std::size_t kTagSize = sizeof(AdvertValue) - kChosenSize;
    // The size is tested first because `first` and `last` need that many bytes.
    return value.size() == sizeof(AdvertValue) &&
           crypto::ct_eq(crypto::short_hmac<kTagSize>(key, {labels::kAdvertTag, value.first(kChosenSize)}),
                         value.last(kTagSize));
}

}  // namespace quilm::core::pair
