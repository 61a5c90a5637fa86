#pragma once

#include <chrono>

namespace quilm::app {

// Every wait of the file-transfer and browse workers.
struct FtTiming {
    using Duration = std::chrono::milliseconds;

    Duration connect{5'000};
    Duration silence{30'000};  // of a connection in the middle of a read or a write
    Duration shortest_dial{3'000};
    Duration first_wave{2'500};
    Duration later_wave{4'000};
    Duration handshake_grace{1'000};  // what a wave allows beyond the time to connect
    Duration between_waves{500};
    Duration first_backoff{1'000};
    Duration longest_backoff{8'000};
    Duration progress{300};
    Duration between_renames{300};

    Duration browse_dial{5'000};
    Duration browse_silence{15'000};
    Duration pooled{20'000};
    Duration quiet{60'000};
    Duration thumb_wait{12'000};
};

}  // namespace quilm::app
