#pragma once

#include <optional>

#include "base/bytes.h"
#include "core/advert.h"
#include "phone/place.h"

// The phone's answers to a computer that is looking for it.
namespace quilm::phone::presence {

// Nothing unless the probe is the paired computer's.
std::optional<Bytes> answer_probe(ByteView probe, const core::AdvertKey& key, const Place& place);

// Nothing unless the query asks for our service.
std::optional<Bytes> answer_mdns(ByteView query, const Place& place,
                                 const std::optional<core::AdvertValue>& advert, bool shows_code);

}  // namespace quilm::phone::presence
