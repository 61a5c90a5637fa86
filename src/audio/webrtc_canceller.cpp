#include <algorithm>

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include "audio/canceller.h"
#include "audio/linear_filter.h"

namespace quilm::audio {
namespace {

using Processing = webrtc::AudioProcessing;

// The filter finds an echo 100 ms later than it is told, but hardly one that is earlier: so err low.
constexpr Millis kHintMargin = 20;
// From 500 ms on the library distrusts the hint and assumes almost no delay.
constexpr Millis kMaxHint = 490;

// WebRTC suppresses the bands in which it hears echo, and the near voice with them. With most of the echo
// subtracted beforehand it has far less to suppress, and both parties can speak at once.
class WebrtcCanceller final : public Canceller {
public:
    explicit WebrtcCanceller(std::unique_ptr<Processing> processing) : processing_(std::move(processing)) {
        frame_.sample_rate_hz_ = kSampleRate;
        frame_.num_channels_ = 1;
        frame_.samples_per_channel_ = kBlockSamples;
    }

    std::string_view name() const override { return "Speex + WebRTC AEC"; }

    void render(BlockView played) override {
        linear_.render(played);
        std::ranges::copy(played, frame_.data_);
        processing_->ProcessReverseStream(&frame_);
    }

    bool capture(MutableBlock heard, Millis latency) override {
        std::ranges::copy(heard, frame_.data_);
        linear_.capture(std::span(frame_.data_).first<kBlockSamples>(), latency);
        const auto hint = std::clamp<Millis>(latency - kHintMargin, 0, kMaxHint);
        processing_->set_stream_delay_ms(static_cast<int>(hint));
        if (processing_->ProcessStream(&frame_) != Processing::kNoError) {
            return false;
        }
        std::copy_n(frame_.data_, heard.size(), heard.begin());
        return true;
    }

    std::optional<Millis> delay() override {
        int median = 0;
        int spread = 0;
        const int status = processing_->echo_cancellation()->GetDelayMetrics(&median, &spread);
        if (status != Processing::kNoError || spread < 0) {
            return std::nullopt;
        }
        // The library counts from where the hint made it look.
        return processing_->stream_delay_ms() + median;
    }

private:
    LinearFilter linear_;
    std::unique_ptr<Processing> processing_;
    webrtc::AudioFrame frame_;
};

}  // namespace

std::unique_ptr<Canceller> make_webrtc_canceller() {
    webrtc::Config config;  // owns what it is given
    config.Set(new webrtc::ExtendedFilter(true));
    config.Set(new webrtc::ExperimentalAgc(false));
    std::unique_ptr<Processing> processing(Processing::Create(config));
    if (!processing) {
        return nullptr;
    }
    auto& cancellation = *processing->echo_cancellation();
    const bool ready = processing->high_pass_filter()->Enable(true) == Processing::kNoError &&
                       cancellation.set_suppression_level(webrtc::EchoCancellation::kLowSuppression) ==
                           Processing::kNoError &&
                       cancellation.enable_delay_logging(true) == Processing::kNoError &&
                       cancellation.Enable(true) == Processing::kNoError;
    return ready ? std::make_unique<WebrtcCanceller>(std::move(processing)) : nullptr;
}

}  // namespace quilm::audio
