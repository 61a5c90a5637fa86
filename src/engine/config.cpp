/*
 * Sorts the system's name, in any letter case; whatever is not Apple's counts as "windows".
 */
#include "engine/config.h"

#include "base/text.h"

namespace quilm::engine {

std::string_view pairing_kind(const EngineConfig& config) {
    const std::string os = text::lower(config.os);
    return text::contains(os, "mac") || text::contains(os, "darwin") ? "mac" : "windows";
}

}  // namespace quilm::engine
