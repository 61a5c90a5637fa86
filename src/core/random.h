#pragma once

#include <cstddef>

#include "base/bytes.h"

namespace quilm::core {

// A source of random bytes, handed to whatever makes keys, nonces or ids.
class Random {
public:
    virtual ~Random() = default;

    virtual void fill(MutableByteView out) = 0;

    Bytes bytes(std::size_t count) {
        Bytes out(count);
        fill(out);
        return out;
    }

    template <std::size_t N>
    ByteArray<N> array() {
        ByteArray<N> out;
        fill(out);
        return out;
    }
};

// The system's own source. It has no state, so any thread may use it.
Random& system_random();

}  // namespace quilm::core
