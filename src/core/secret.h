#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/bytes.h"

namespace quilm::core {

// Overwrites memory in a way that the optimiser cannot drop.
void wipe(MutableByteView bytes);

// Key material of a fixed size, wiped when it goes away.
template <std::size_t N>
class Secret {
public:
    Secret() = default;
    explicit Secret(std::span<const std::uint8_t, N> bytes) { std::ranges::copy(bytes, bytes_.begin()); }
    Secret(const Secret&) = default;
    Secret& operator=(const Secret&) = default;
    ~Secret() { wipe(bytes_); }

    std::span<const std::uint8_t, N> view() const { return bytes_; }
    std::span<std::uint8_t, N> writable() { return bytes_; }

    template <std::size_t Offset, std::size_t Count>
    Secret<Count> slice() const {
        return Secret<Count>(view().template subspan<Offset, Count>());
    }

private:
    ByteArray<N> bytes_{};
};

constexpr std::size_t kKeySize = 32;

using SymmetricKey = Secret<kKeySize>;
using SharedSecret = Secret<32>;

}  // namespace quilm::core
