#pragma once

#include "audio/format.h"
#include "base/time.h"

// Two synthetic voices in a simulated room, heard through the real echo handling. The speaker reaches the
// microphone at half strength with a reverberant tail, and the streams report all of the delay but 5 ms.
namespace quilm::test {

// Twelve seconds of speech.
audio::Samples far_voice();

// How much quieter the echo of the far voice is made, from the third second on.
double echo_reduction_db(Millis delay);

// How much of the near voice is lost while both speak, from the third second on.
double double_talk_loss_db(Millis delay);

}  // namespace quilm::test
