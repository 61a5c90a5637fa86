#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "audio/canceller.h"
#include "audio/format.h"
#include "base/time.h"

namespace quilm::audio {

// The last second that the speaker played, on its way from the speaker's thread to the microphone's.
class FarEnd {
public:
    void push(SampleView samples);

    // Moves every whole block into `blocks`, oldest first, in place of what it held.
    void take_blocks(Samples& blocks);

    // How long the speaker takes to sound what it has pushed.
    void set_latency(Millis latency) { latency_ = latency; }
    Millis latency() const { return latency_; }

private:
    std::mutex mutex_;
    std::deque<std::int16_t> samples_;
    std::atomic<Millis> latency_ = 0;
};

// Takes the far end's voice out of the microphone's frames. Should the canceller fail, they pass unchanged
// for the rest of the call.
class Echo {
public:
    Echo(std::shared_ptr<FarEnd> far_end, std::unique_ptr<Canceller> canceller);
    ~Echo();

    Samples process(SampleView frame);

    // For a thread that may wait, beside the one in `process`: takes the microphone's latency, and writes
    // to the log what `process` could not.
    void watch(Millis microphone_latency);

    // The summary that is logged at the end.
    std::string end_report() const;

private:
    void cancel(Samples& frame);
    void warn_of_failure();

    std::shared_ptr<FarEnd> far_end_;
    std::unique_ptr<Canceller> canceller_;
    Samples played_;
    std::atomic<Millis> microphone_latency_ = 0;
    std::atomic<bool> failed_;
    bool warned_ = false;

    // Over the frames in which the far end spoke.
    double in_energy_ = 0;
    double out_energy_ = 0;
    std::uint32_t active_ = 0;

    std::uint32_t refused_ = 0;
};

}  // namespace quilm::audio
