#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ft/timing.h"
#include "base/bytes.h"
#include "engine/files/transfer_messages.h"

namespace quilm::app {

// Carries out the engine's file-transfer and browse orders on threads of its own.
class FtWorkers {
public:
    using Report = std::function<void(engine::TransferEvent)>;
    // Posts the command "browse_wake": a small picture needs a connection.
    using Wake = std::function<void()>;

    // Both callbacks are called from any thread, and must not block or call back in.
    FtWorkers(Report report, Wake wake, FtTiming timing = {});
    ~FtWorkers();

    // For the runtime thread. Never waits for the network, the disk or a worker.
    void apply(engine::TransferControl control);

    // The small picture of a browsed item, for any thread but the runtime's: it may wait for the phone.
    std::optional<Bytes> thumb(const std::string& id);

    // Ends all work for good and joins the workers. Every `thumb`, waiting or yet to come, returns at once.
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quilm::app
