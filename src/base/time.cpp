#include "base/time.h"

#include <chrono>

namespace quilm {

Millis unix_now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace quilm
