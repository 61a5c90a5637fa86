#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/call_sound.h"
#include "app/ft/ft_workers.h"
#include "app/inbox.h"
#include "app/links.h"
#include "app/photo_store.h"
#include "app/storage.h"
#include "app/wifi_path.h"
#include "engine/engine.h"

namespace quilm::app {

UiEvent changed_event(std::string_view view, Json data);

// Carries out the engine's effects, in order. One that fails is logged or reported, and the rest go on.
// Changed views are held until `send_changes`, and sent before any other event and any save.
class Executor {
public:
    Executor(Inbox& inbox, const UiSink& sink, Links& links, Storage& storage, const PhotoStore& photos,
             FtWorkers& transfers);

    void apply_effects(std::vector<engine::Effect> effects, const engine::Engine& engine);

    // Sends each view that changed since the last call once, as it is now.
    void send_changes(const engine::Engine& engine);

private:
    void apply(engine::Effect& effect, const engine::Engine& engine);
    void hold_change(std::string view);

    const UiSink& sink_;
    Links& links_;
    Storage& storage_;
    const PhotoStore& photos_;
    FtWorkers& transfers_;
    WifiPaths wifi_;
    CallSound sound_;
    std::vector<std::string> changed_;  // in the order that the engine first named them
};

}  // namespace quilm::app
