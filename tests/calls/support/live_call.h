#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "app/runtime.h"
#include "base/channel.h"
#include "base/json.h"
#include "support/linux/private_keyring.h"
#include "support/linux/subprocess.h"
#include "support/temp_folder.h"

namespace quilm::test {

// The real runtime in an answered call with `quilm-phone`, its voice on the Wi-Fi path. It needs
// `two-networks` around the process, and a `PrivatePulse` that is already there. It throws when it gets
// stuck.
class LiveCall {
public:
    using Wanted = std::function<bool(const Json&)>;

    LiveCall();

    app::RuntimeHandle& runtime() { return *runtime_; }
    void order(const Json& order) { phone_.write_line(json::dump(order)); }

    // Both pass over whatever comes before the one that is wanted.
    Json await_report(std::string_view event, const Wanted& wanted = {});
    Json await_event(std::string_view event, const Wanted& wanted = {});

private:
    void await_view(const std::string& name, const Wanted& wanted);

    NoKeyring no_keyring_;
    TempFolder data_;
    Subprocess phone_;
    Channel<Json> events_;
    std::unique_ptr<app::RuntimeHandle> runtime_;
};

}  // namespace quilm::test
