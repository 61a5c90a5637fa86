#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/runtime.h"
#include "base/json.h"
#include "phone/server/phone_server.h"
#include "support/linux/two_networks.h"
#include "support/temp_folder.h"

namespace quilm::test {

// What other threads have said so far.
class JsonLog {
public:
    void add(Json entry);
    void clear();

    // The entries that have every member of `pattern`, nested objects alike.
    std::vector<Json> matching(const Json& pattern) const;
    [[nodiscard]] bool comes(const Json& pattern) const;

    // Until the release, whoever adds an entry that has every member of `pattern` waits.
    void hold(Json pattern = Json::object());
    void release();
    [[nodiscard]] bool holds_someone() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::vector<Json> entries_;
    std::optional<Json> held_;
    int waiting_ = 0;
};

// The real runtime in the computer's network, and the simulated phone on sockets in the phone's.
class RunningRuntime : public TwoNetworks {
protected:
    void SetUp() override;

    // Stops the runtime first, if one runs.
    void start();
    void order(const Json& order);

    // Pairs by invite, and waits until the phone serves.
    void pair();

    // Whether the view comes to have every member of `pattern`.
    [[nodiscard]] bool view_becomes(const std::string& what, const Json& pattern);
    [[nodiscard]] bool thread_gets(const std::string& number, std::string_view body);

    TempFolder data;
    JsonLog events;
    JsonLog reports;
    std::unique_ptr<phone::PhoneServer> phone;
    std::unique_ptr<app::RuntimeHandle> runtime;
};

}  // namespace quilm::test
