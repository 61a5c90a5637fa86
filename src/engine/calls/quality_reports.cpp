#include "engine/calls/quality_reports.h"

#include "base/bytes.h"
#include "engine/calls/call.h"
#include "engine/calls/call_voice.h"
#include "engine/link/link.h"
#include "engine/phone_info.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr Millis kRxInterval = 100;
constexpr Millis kVqInterval = kSecond;

// Reads as a voice datagram without records, so that a phone that knows no reports plays nothing.
constexpr ByteArray<4> kReportHeader{0, 0, 1, 0};
constexpr ByteArray<1> kVqTrailer{1};

}  // namespace

QualityReports::QualityReports(Turn& turn, Link& link, const PhoneInfo& phone, const CallSlot& slot,
                               const CallVoice& voice)
    : turn_(turn), link_(link), phone_(phone), slot_(slot), voice_(voice) {}

void QualityReports::report_received_bytes() {
    const bool wanted = link_.secure() && !slot_.live() && !link_.on_lan() && phone_.offers("fc") &&
                        link_.received_bytes() > 0;
    if (wanted && elapsed(last_rx_, turn_.now()) >= kRxInterval) {
        last_rx_ = turn_.now();
        link_.send_datagram(concat({kReportHeader, bytes_of("rx"), to_le(link_.received_bytes())}));
    }
}

void QualityReports::report_voice() {
    const bool due = elapsed(last_vq_, turn_.now()) >= kVqInterval;
    if (!link_.secure() || !slot_.live() || !due || phone_.switched_off("vq")) {
        return;
    }
    // The seconds run from the call's first tick, whether or not its sound has started.
    last_vq_ = turn_.now();
    if (const auto& stream = voice_.stream()) {
        link_.send_datagram(concat({kReportHeader, bytes_of("vq"), to_le(stream->packets_in()),
                                    to_le(stream->packets_out()), kVqTrailer}));
    }
}

}  // namespace quilm::engine
