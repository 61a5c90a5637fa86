#include "base/time.h"

#include <algorithm>
#include <chrono>

namespace quilm {

Millis unix_now() {
    using namespace std::chrono;
    // A clock set before 1970 counts as standing at it: no time is negative.
    return std::max<Millis>(0, duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace quilm
