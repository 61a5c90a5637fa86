#pragma once

#include <optional>

#include "audio/format.h"
#include "base/time.h"
#include "support/linux/subprocess.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace quilm::test {

// A sound server of the test's own, with a microphone and a speaker but no hardware. While it lives, this
// process and its children use it.
class PrivatePulse {
public:
    enum class Room {
        Headset,
        Echoing,  // the microphone hears the speaker, and nothing else
        NoDevices,
    };

    // Both on one clock, sample for sample.
    struct Recording {
        audio::Samples microphone;
        audio::Samples speaker;
    };

    explicit PrivatePulse(Room room = Room::Headset);

    // Plays the sound into the microphone over and over, in place of whatever was playing.
    void speak(audio::SampleView sound);

    Recording record(Millis duration) const;

private:
    TempFolder folder_;
    ScopedEnv server_address_;
    std::optional<Subprocess> server_;
    std::optional<Subprocess> voice_;
};

}  // namespace quilm::test
