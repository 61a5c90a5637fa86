#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "base/path.h"
#include "base/result.h"
#include "ble/radio.h"
#include "engine/config.h"

namespace quilm::app {

// An object with an "ev" key, for the shell and the pages.
using UiEvent = Json;

// Called on the runtime's thread, in the order in which the events arise. It must not wait for the runtime.
using UiSink = std::function<void(UiEvent)>;

struct RuntimeSetup {
    engine::EngineConfig config;
    fs::path data_folder;
    UiSink sink;
    ble::RadioFactory radio;  // without one there is no Bluetooth adapter
};

// The engine on its own thread, with everything that it drives. Usable from any thread.
class RuntimeHandle {
public:
    static Result<std::unique_ptr<RuntimeHandle>> start(RuntimeSetup setup);
    ~RuntimeHandle();

    void command(Json command);

    // These wait at most two seconds. With no answer by then, they give null and nothing.
    Json view(std::string what, std::string argument = {});
    std::string view_text(std::string what, std::string argument = {});  // JSON text
    std::optional<std::vector<std::string>> log_lines();

    // A contact's photo, straight from the disk.
    std::optional<Bytes> photo(const std::string& id) const;

    // The small picture of one of the phone's items. May wait many seconds for the phone.
    std::optional<Bytes> thumb(const std::string& id);

    // Carries out the commands given so far, saves the state and ends every thread. From then on the sink
    // is not called and every request returns at once. For one thread only, and not from the sink.
    void stop();

private:
    struct State;
    explicit RuntimeHandle(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace quilm::app
