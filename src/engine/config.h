#pragma once

#include <string>
#include <string_view>

namespace quilm::engine {

// What the engine knows of the computer it runs on.
struct EngineConfig {
    std::string name;
    std::string model;
    std::string os;
    std::string app;     // the version text
    std::string folder;  // where files from the phone are saved
};

// The phone keeps one computer of each kind, and knows two kinds: "mac" and "windows".
std::string_view pairing_kind(const EngineConfig& config);

}  // namespace quilm::engine
