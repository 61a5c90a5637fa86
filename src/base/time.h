#pragma once

#include <cstdint>

#include "base/saturate.h"

namespace quilm {

// Milliseconds: a span, or a moment counted from the Unix epoch.
using Millis = std::int64_t;

constexpr Millis kSecond = 1000;
constexpr Millis kMinute = 60 * kSecond;
constexpr Millis kHour = 60 * kMinute;
constexpr Millis kDay = 24 * kHour;

// Negative when `then` is still to come. Moments from the phone can be anything, hence the saturation.
constexpr Millis elapsed(Millis then, Millis now) {
    return sat::sub(now, then);
}

// How far two moments are from each other, in either order.
constexpr Millis apart(Millis a, Millis b) {
    return a < b ? sat::sub(b, a) : sat::sub(a, b);
}

// The system clock. The engine and the protocol never read it: they are told the time.
Millis unix_now();

}  // namespace quilm
