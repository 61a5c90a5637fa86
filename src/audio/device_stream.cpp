/*
 * Runs a microphone or speaker stream on a thread of its own, which opens it, looks after it at
 * intervals and closes it. `start_stream` waits until opening has succeeded or failed, and then
 * hands the thread to the caller, whose stop request ends the stream. Sound flows on cubeb's
 * callback, which passes buffers to the client. The callback neither logs nor asks for latencies;
 * it leaves a flag and a frame count in atomics, which `watch` reads on the stream's thread.
 */
#include "audio/device_stream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <utility>

#include "audio/cubeb_library.h"
#include "base/log.h"
#include "os/com_scope.h"
#include "os/thread.h"

namespace quilm::audio {
namespace {

constexpr log::Target kLog{"quilm_audio::devices"};

// Short enough for talking, long enough for a busy computer to keep the device fed.
constexpr Millis kWantedLatency = 20;
constexpr std::chrono::milliseconds kWatchInterval{100};
// For a default device whose own format is not known. The audio system converts.
constexpr DeviceFormat kUnlistedFormat{48'000, 1};

struct CloseContext {
    const CubebLibrary* library;
    // `unique_ptr` skips this for a null context, so a null library is not followed.
    void operator()(cubeb* context) const { library->destroy(context); }
};
using Context = std::unique_ptr<cubeb, CloseContext>;

struct Device {
    cubeb_devid id = nullptr;  // null follows the system's default, also when that changes in mid-call
    DeviceFormat format;
};

std::string_view device_word(Direction direction) {
    return direction == Direction::Input ? "microphone" : "speaker";
}

const char* error_text(int status) {
    switch (status) {
        case CUBEB_ERROR_INVALID_FORMAT:
            return "the device does not take its own format";
        case CUBEB_ERROR_DEVICE_UNAVAILABLE:
            return "the device is not available";
        default:
            return "the audio system reported an error";
    }
}

Context open_context(const CubebLibrary* library) {
    cubeb* context = nullptr;
    if (library == nullptr || library->init(&context, "Quilm", nullptr) != CUBEB_OK) {
        // An empty context makes `open` report that there is no device.
        return {nullptr, {library}};
    }
    return {context, {library}};
}

void warn_of_default(const std::optional<std::string>& name) {
    if (name) {
        kLog.warn("audio device not found, using the default one");
    }
}

std::optional<Device> pick_device(std::span<const cubeb_device_info> devices,
                                  const std::optional<std::string>& name) {
    if (name) {
        // The first match wins if two devices share a name.
        for (const auto& device : devices) {
            if (device.friendly_name != nullptr && device.friendly_name == *name) {
                return Device{device.devid, {device.default_rate, device.max_channels}};
            }
        }
    }
    warn_of_default(name);
    for (const auto& device : devices) {
        if ((device.preferred & CUBEB_DEVICE_PREF_MULTIMEDIA) != 0) {
            // The listed device lends only its format; the null id leaves the choice to the
            // system.
            return Device{nullptr, {device.default_rate, device.max_channels}};
        }
    }
    return std::nullopt;
}

std::optional<Device> find_device(const CubebLibrary& library, cubeb& context, Direction direction,
                                  const std::optional<std::string>& name) {
    const auto type = direction == Direction::Input ? CUBEB_DEVICE_TYPE_INPUT : CUBEB_DEVICE_TYPE_OUTPUT;
    cubeb_device_collection devices{};
    // Some audio systems cannot list their devices, and still have default ones.
    if (library.enumerate_devices(&context, type, &devices) != CUBEB_OK) {
        warn_of_default(name);
        return Device{nullptr, kUnlistedFormat};
    }
    const auto found = pick_device({devices.device, devices.count}, name);
    // The id and format have been copied out by now, so the list can go.
    library.device_collection_destroy(&context, &devices);
    return found;
}

// One running stream. It is made, watched and destroyed on the same thread.
class Stream {
public:
    explicit Stream(Direction direction) : direction_(direction) {}

    // Runs before the members are destroyed, so the stream is gone before the client that its
    // callbacks use and the context it was made in.
    ~Stream() {
        if (stream_ != nullptr) {
            library_->stream_stop(stream_);
            library_->stream_destroy(stream_);
        }
    }

    Result<void> open(const std::optional<std::string>& device_name, const MakeClient& make_client) {
        const auto device =
            context_ ? find_device(*library_, *context_, direction_, device_name) : std::nullopt;
        if (!device) {
            return fail(fmt::format("no {}", device_word(direction_)));
        }
        format_ = device->format;
        kLog.info("{}: {} Hz, {} channels, f32", device_word(direction_), format_.rate, format_.channels);
        if (!format_.usable()) {
            return fail(fmt::format("{} format {} Hz, {} channels is not supported", device_word(direction_),
                                    format_.rate, format_.channels));
        }
        // The client must exist before the stream starts, as callbacks may come at once.
        client_ = make_client(format_);
        if (const int status = start(device->id); status != CUBEB_OK) {
            return fail(error_text(status));
        }
        return {};
    }

    // Does what the callbacks may not: asking the audio system, and writing to the log.
    void watch() {
        // Reading also clears the flag, so several errors between two calls give one warning.
        if (broke_.exchange(false)) {
            kLog.warn("{} stream: {}", device_word(direction_), error_text(CUBEB_ERROR));
        }
        client_->on_watch(static_cast<Millis>(latency_frames() * kSecond / format_.rate));
    }

private:
    // A speaker's latency is what it was given and has not played yet. cubeb's own figure for it is not
    // asked for: on PulseAudio that aborts the program when the server has no timing yet, or has run dry.
    std::uint64_t latency_frames() const {
        if (direction_ == Direction::Output) {
            std::uint64_t played = 0;
            // Read before the position is asked for, so playback may have moved past it by then.
            // The comparison below keeps the unsigned difference from wrapping: 4800 given and
            // 3840 played leave 960, but 4800 and 4810 give 0.
            const std::uint64_t given = frames_given_;
            return library_->stream_get_position(stream_, &played) == CUBEB_OK && given > played
                       ? given - played
                       : 0;
        }
        std::uint32_t frames = 0;
        return library_->stream_get_input_latency(stream_, &frames) == CUBEB_OK ? frames : 0;
    }

    int start(cubeb_devid device) {
        // cubeb converts between floats and whatever samples the device has.
        cubeb_stream_params params{CUBEB_SAMPLE_FLOAT32NE, format_.rate, format_.channels,
                                   CUBEB_LAYOUT_UNDEFINED, CUBEB_STREAM_PREF_NONE};
        // Turns milliseconds into frames: at 48000 Hz, 48000 * 20 / 1000 = 960.
        const auto latency = static_cast<std::uint32_t>(format_.rate * kWantedLatency / kSecond);
        const bool input = direction_ == Direction::Input;
        cubeb_stream* stream = nullptr;
        // Only one side gets parameters, so the stream runs in one direction and `on_data` can
        // tell which by the buffer that is not null.
        const int status = library_->stream_init(context_.get(), &stream, "Call", input ? device : nullptr,
                                                 input ? &params : nullptr, input ? nullptr : device,
                                                 input ? nullptr : &params, latency, on_data, on_state, this);
        if (status != CUBEB_OK) {
            return status;
        }
        // Stored only once the stream exists, so the destructor leaves a failed one alone. If
        // starting fails, the destructor still cleans up.
        stream_ = stream;
        return library_->stream_start(stream_);
    }

    static long on_data(cubeb_stream*, void* user, const void* input, void* output, long frames) noexcept {
        auto& self = *static_cast<Stream*>(user);
        // A frame holds one sample for each channel: 480 frames of stereo are 960 floats.
        const std::size_t count = static_cast<std::size_t>(frames) * self.format_.channels;
        try {
            if (output != nullptr) {
                // Silence goes in first, so a client that throws or fills only part leaves no
                // stray data to be played.
                std::fill_n(static_cast<float*>(output), count, 0.0F);
                self.frames_given_ += static_cast<std::uint64_t>(frames);
                self.client_->on_wanted({static_cast<float*>(output), count});
            } else if (input != nullptr) {
                self.client_->on_captured({static_cast<const float*>(input), count});
            }
        } catch (const std::exception&) {
            self.broke_ = true;
        }
        // Returns the full count even after an exception, since cubeb takes a smaller one as the
        // end of the stream.
        return frames;
    }

    static void on_state(cubeb_stream*, void* user, cubeb_state state) noexcept {
        if (state == CUBEB_STATE_ERROR) {
            static_cast<Stream*>(user)->broke_ = true;
        }
    }

    const Direction direction_;
    const CubebLibrary* const library_ = cubeb_library();
    // Needs `library_`, which is therefore declared above it.
    Context context_ = open_context(library_);
    DeviceFormat format_;
    std::unique_ptr<StreamClient> client_;
    cubeb_stream* stream_ = nullptr;
    // Set on cubeb's threads and cleared by `watch`, hence atomic.
    std::atomic<bool> broke_ = false;
    std::atomic<std::uint64_t> frames_given_ = 0;
};

}  // namespace

Result<std::jthread> start_stream(Direction direction, std::optional<std::string> device_name,
                                  MakeClient make_client) {
    std::promise<Result<void>> report;
    auto opened = report.get_future();
    auto run = [direction, name = std::move(device_name), make_client = std::move(make_client),
                report = std::move(report)](const std::stop_token& stop) mutable {
        // Declared before the stream, so it is destroyed after it and COM covers the stream's
        // whole life.
        const os::ComScope com;
        Stream stream(direction);
        const Result<void> result = stream.open(name, make_client);
        // Set before the loop, so the caller waits for the opening and not for the stream's end.
        report.set_value(result);
        if (result) {
            do {
                stream.watch();
            } while (os::sleep_for(kWatchInterval, stop));
        }
    };
    auto thread = os::start_thread("quilm-audio-stream", std::move(run));
    if (thread) {
        // Asked only if the thread started; otherwise nothing would ever set the result. On
        // failure the thread skips its loop, so joining it on return is short.
        if (const Result<void> result = opened.get(); !result) {
            return fail(result.error());
        }
    }
    return thread;
}

}  // namespace quilm::audio
