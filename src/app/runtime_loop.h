#pragma once

#include <optional>
#include <stop_token>
#include <string_view>

#include "app/executor.h"
#include "app/inbox.h"
#include "app/links.h"
#include "app/runtime.h"
#include "app/storage.h"
#include "engine/engine.h"

namespace quilm::app {

// The runtime thread: hosts the engine, feeds it from the inbox and from the clock, and answers requests.
class Runtime {
public:
    // `stop` calls off a wait for the keyring's password.
    Runtime(RuntimeSetup setup, Inbox& inbox, const PhotoStore& photos, FtWorkers& transfers,
            std::stop_token stop);

    // Returns, with the state saved, once the inbox is closed and empty.
    void run();

private:
    void start_engine(const std::optional<Bytes>& saved);
    void receive(RuntimeMsg message);
    void feed(const engine::Input& input);
    // The views that the runtime keeps itself, rather than its engine.
    std::optional<Json> own_view(std::string_view what) const;
    Json view(std::string_view what, std::string_view argument) const;
    std::string view_text(std::string_view what, std::string_view argument) const;

    void retry_storage();
    void tend_storage();
    void announce_storage();

    RuntimeSetup setup_;
    Inbox& inbox_;
    Storage storage_;
    Links links_;
    Executor executor_;
    std::optional<engine::Engine> engine_;
    std::string_view announced_storage_ = "ok";
    Inbox::Clock::time_point next_save_retry_;
};

}  // namespace quilm::app
