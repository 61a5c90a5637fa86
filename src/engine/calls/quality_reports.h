#pragma once

#include "base/time.h"

namespace quilm::engine {

class CallSlot;
class CallVoice;
class Link;
class PhoneInfo;
class Turn;

// Tells the phone what has arrived here: voice packets during a call ("vq"), and otherwise, over Bluetooth,
// the bytes of its messages ("rx"), by which it paces itself.
class QualityReports {
public:
    QualityReports(Turn& turn, Link& link, const PhoneInfo& phone, const CallSlot& slot,
                   const CallVoice& voice);

    void on_link_secure() { last_rx_ = 0; }

    // The tick runs the two apart: bytes before the call's own messages, packets after them.
    void report_received_bytes();
    void report_voice();

private:
    Turn& turn_;
    Link& link_;
    const PhoneInfo& phone_;
    const CallSlot& slot_;
    const CallVoice& voice_;
    Millis last_rx_ = 0;
    Millis last_vq_ = 0;
};

}  // namespace quilm::engine
