#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "app/ft/ft_conn.h"
#include "app/ft/timing.h"
#include "engine/files/transfer_messages.h"

namespace quilm::app {

// The way to the phone for one browse session: a few channels, opened on demand and kept for the next
// request. Any thread may use it.
class BrowseConn {
public:
    BrowseConn(engine::FtTarget target, const FtTiming& timing);

    const std::string& session() const { return target_.transfer_id; }

    FtResult<engine::BrowseListed> fetch_page(const engine::BrowsePage& page);
    FtResult<Bytes> fetch_thumb(const std::string& id);

    // True once no request has run for a while; false when the connection is closed before that.
    bool wait_until_quiet();

    // Ends every request, running or waiting, with `Stopped`. Never waits for them.
    void close();

private:
    using Clock = std::chrono::steady_clock;
    template <class T>
    using Request = std::function<FtResult<T>(FtConn&)>;

    struct Pooled {
        FtConn channel;
        Clock::time_point since;
    };

    template <class T>
    FtResult<T> run(const Request<T>& request);
    template <class T>
    FtResult<T> run_on_some_channel(const Request<T>& request);

    bool enter();
    void leave();
    std::optional<FtConn> take_pooled();
    void put_back(FtConn channel);
    FtResult<FtConn> open_channel();
    FtResult<Ipv4> address();

    const engine::FtTarget target_;
    const FtTiming timing_;
    std::stop_source closed_;

    std::mutex mutex_;
    std::condition_variable_any request_ended_;
    std::vector<Pooled> pool_;
    int users_ = 0;
    Clock::time_point last_use_ = Clock::now();

    std::mutex address_mutex_;  // held through a dial, so that one serves all who wait
    std::optional<Ipv4> address_;
};

}  // namespace quilm::app
