/*
 * Loads the cubeb library once and looks up the functions the program uses, all or nothing: a
 * table with a missing entry is never handed out.
 */
#include "audio/cubeb_library.h"

#include <optional>

#include <dlfcn.h>

#include "base/log.h"

namespace quilm::audio {
namespace {

constexpr log::Target kLog{"quilm_audio::devices"};

// A definition that the process has already, as one that a test puts in place of cubeb's, comes first.
template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    void* found = dlsym(RTLD_DEFAULT, name);
    function = reinterpret_cast<Function>(found != nullptr ? found : dlsym(library, name));
    return function != nullptr;
}

std::optional<CubebLibrary> load() {
    // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a call.
    void* library = dlopen(QUILM_CUBEB_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        kLog.warn("the audio system's library could not be loaded: {}", dlerror());
        return std::nullopt;
    }
    CubebLibrary cubeb{};
    // Stops at the first missing name, so `dlerror` below speaks of that one. It is read before
    // `dlclose`, which could replace the message.
    const bool complete =
        resolve(library, "cubeb_init", cubeb.init) && resolve(library, "cubeb_destroy", cubeb.destroy) &&
        resolve(library, "cubeb_enumerate_devices", cubeb.enumerate_devices) &&
        resolve(library, "cubeb_device_collection_destroy", cubeb.device_collection_destroy) &&
        resolve(library, "cubeb_stream_init", cubeb.stream_init) &&
        resolve(library, "cubeb_stream_start", cubeb.stream_start) &&
        resolve(library, "cubeb_stream_stop", cubeb.stream_stop) &&
        resolve(library, "cubeb_stream_destroy", cubeb.stream_destroy) &&
        resolve(library, "cubeb_stream_get_position", cubeb.stream_get_position) &&
        resolve(library, "cubeb_stream_get_input_latency", cubeb.stream_get_input_latency);
    if (!complete) {
        kLog.warn("the audio system's library lacks a function: {}", dlerror());
        dlclose(library);
        return std::nullopt;
    }
    // The library stays open, as the table points into it.
    return cubeb;
}

}  // namespace

const CubebLibrary* cubeb_library() {
    // Initialised once even if several threads ask together. A failure is kept too, so there is no
    // second attempt.
    static const std::optional<CubebLibrary> library = load();
    return library ? &*library : nullptr;
}

}  // namespace quilm::audio
