// mDNS answers, which anyone on the network may send.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/mdns.h"

using namespace quilm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView message(data, size);
    const auto found = core::lan::parse_mdns_answer(message);
    for (const core::MdnsInstance& instance : found) {
        if (!instance.address.is_private()) {
            std::abort();
        }
    }
    const core::AdvertKey key{};
    // Looking with a key may only narrow the result: what it finds must be among the instances
    // that the plain parse took from the same message.
    for (const core::MdnsInstance& mine : core::lan::find_in_mdns_answer(message, key)) {
        if (std::ranges::find(found, mine) == found.end()) {
            std::abort();
        }
    }
    // A name may start anywhere that a pointer reaches.
    if (size >= 2) {
        // The first two bytes, high byte first, wrapped to lie inside the message: 0x012C is 300,
        // which in 128 bytes gives offset 44. An end equal to size is allowed.
        const std::size_t offset = (std::size_t{data[0]} << 8 | data[1]) % size;
        if (const auto name = core::lan::read_dns_name(message, offset); name && name->end > size) {
            std::abort();
        }
    }
    return 0;
}
