#pragma once

#include <cubeb/cubeb.h>

namespace quilm::audio {

// The audio system's functions. Its library is loaded on first use: with the backends that it brings, it is
// over a dozen libraries that every start would load, though most runs make no call.
struct CubebLibrary {
    decltype(&::cubeb_init) init;
    decltype(&::cubeb_destroy) destroy;
    decltype(&::cubeb_enumerate_devices) enumerate_devices;
    decltype(&::cubeb_device_collection_destroy) device_collection_destroy;
    decltype(&::cubeb_stream_init) stream_init;
    decltype(&::cubeb_stream_start) stream_start;
    decltype(&::cubeb_stream_stop) stream_stop;
    decltype(&::cubeb_stream_destroy) stream_destroy;
    decltype(&::cubeb_stream_get_position) stream_get_position;
    decltype(&::cubeb_stream_get_input_latency) stream_get_input_latency;
};

// Loads the library on the first call, and keeps it. Null when it cannot be loaded.
const CubebLibrary* cubeb_library();

}  // namespace quilm::audio
