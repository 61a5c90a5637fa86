#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "audio/canceller.h"
#include "base/time.h"

struct SpeexEchoState_;

namespace quilm::audio {

// Subtracts the echo that an adaptive filter can predict, and never suppresses anything: the near voice
// goes through whole, and so does what the filter cannot model.
class LinearFilter {
public:
    LinearFilter();

    void render(Canceller::BlockView played);
    void capture(Canceller::MutableBlock heard, Millis latency);

private:
    void keep_aligned(Millis latency);

    std::unique_ptr<SpeexEchoState_, void (*)(SpeexEchoState_*)> state_;

    // Played, but not yet due at the microphone.
    std::deque<std::int16_t> in_flight_;

    // The least and the most by which `in_flight_` has exceeded its due length in this window.
    std::ptrdiff_t least_excess_ = 0;
    std::ptrdiff_t most_excess_ = 0;
    int blocks_in_window_ = 0;
};

}  // namespace quilm::audio
