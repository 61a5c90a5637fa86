/*
 * Runs a PulseAudio server of its own in a temporary folder, with a null sink as the room. speak()
 * plays a sound on the left channel in a loop, the programs under test play on the right through
 * the speaker, and record() takes both channels at once. The constructor returns only when the
 * server's socket exists, so clients can connect straight afterwards.
 */
#include "sound/private_pulse.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include <fmt/core.h>

#include "support/wait.h"

namespace quilm::test {
namespace {

// The room is one device, so that one recording holds both ends: the microphone listens to its left channel,
// and the speaker plays on its right.
constexpr std::string_view kRoom = R"(
load-module module-null-sink sink_name=room rate=48000 channel_map=left,right norewinds=1
load-module module-remap-sink sink_name=speaker master=room channel_map=mono master_channel_map=right remix=no
load-module module-remap-source source_name=mic master=room.monitor channel_map=mono master_channel_map={} remix=no
set-default-sink speaker
set-default-source mic
)";

// Has to match audio::Samples, because both directions copy raw bytes without converting them.
constexpr std::string_view kRawFormat = "--raw --format=s16le --rate=16000 --latency-msec=100";

}  // namespace

// The address is built from folder_, so the class must declare folder_ ahead of it. Players and
// recorders get no server on their command line and rely on PULSE_SERVER.
PrivatePulse::PrivatePulse(Room room)
    : server_address_("PULSE_SERVER", "unix:" + path_to_utf8(folder_ / "socket")) {
    std::string script;
    if (room != Room::NoDevices) {
        // Listening on the right channel makes the microphone hear the speaker, which is the echo.
        // On the left it hears only what speak() plays.
        script = fmt::format(kRoom, room == Room::Echoing ? "right" : "left");
    }
    // Last, so that the devices are there once the socket is.
    script += fmt::format("load-module module-native-protocol-unix auth-anonymous=1 socket={}\n",
                          path_to_utf8(folder_ / "socket"));
    // Pointing the home and configuration folders here keeps the user's own PulseAudio settings
    // out. In the command, -n skips the default script, and an idle time of -1 keeps the server up
    // without clients.
    const std::string home = path_to_utf8(folder_.path());
    server_.emplace(Command{"env", "HOME=" + home, "XDG_CONFIG_HOME=" + home, "XDG_RUNTIME_DIR=" + home,
                            "DBUS_SESSION_BUS_ADDRESS=disabled:", "pulseaudio", "-n", "--daemonize=no",
                            "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm", "--log-level=0",
                            "--file=" + path_to_utf8(folder_.write("default.pa", script))});
    if (!eventually([this] { return fs::exists(folder_ / "socket"); })) {
        throw std::runtime_error("PulseAudio did not start");
    }
}

void PrivatePulse::speak(audio::SampleView sound) {
    // The old player goes first, since its loop keeps reading the file that is about to be
    // overwritten.
    voice_.reset();
    const auto file =
        folder_.write("voice.raw", {reinterpret_cast<const char*>(sound.data()), sound.size_bytes()});
    // The player is the process itself, and the loop that feeds it ends with it.
    voice_.emplace(Command{"bash", "-c",
                           fmt::format("exec pacat {} -d room --channel-map=left --channels=1 --no-remix "
                                       "< <(while cat \"$0\" 2>/dev/null; do :; done)",
                                       kRawFormat),
                           path_to_utf8(file)});
}

PrivatePulse::Recording PrivatePulse::record(Millis duration) const {
    // Two channels, so one second at 16 kHz is 32000 samples or 64000 bytes. head stops after
    // exactly that many, which ends the recording, and the call blocks until then.
    audio::Samples both(2 * audio::samples_in(duration));
    const std::size_t size = both.size() * sizeof(std::int16_t);
    const std::string raw =
        run({"bash", "-c",
             fmt::format("parec {} -d room.monitor --channel-map=left,right 2>/dev/null | head -c {}",
                         kRawFormat, size)});
    // Errors of the recorder are discarded above, so a short result is the only sign that it
    // failed.
    if (raw.size() != size) {
        throw std::runtime_error("the recording broke off");
    }
    std::memcpy(both.data(), raw.data(), size);
    Recording recording;
    // The channels alternate, left first. The microphone part is thus the left channel itself,
    // even in a room where the microphone device listens to the right.
    for (std::size_t i = 0; i < both.size(); i += 2) {
        recording.microphone.push_back(both[i]);
        recording.speaker.push_back(both[i + 1]);
    }
    return recording;
}

}  // namespace quilm::test
