#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/ft/browse_conn.h"
#include "app/ft/ft_workers.h"
#include "app/ft/thumb_cache.h"
#include "os/thread_group.h"

namespace quilm::app {

// Holds the browse connection of the moment, and fetches pages and small pictures over it.
class Browser {
public:
    Browser(FtWorkers::Report report, FtWorkers::Wake wake, const FtTiming& timing);
    ~Browser();

    // The engine's orders. None of them waits.
    void open(engine::FtTarget target);
    void fetch_page(engine::BrowsePage page);
    void close(bool clear_cache);

    std::optional<Bytes> thumb(const std::string& id);

    // Closes for good, and joins the workers.
    void stop();

private:
    using Conn = std::shared_ptr<BrowseConn>;

    Conn current() const;
    void replace(Conn conn);
    Conn await_conn(std::chrono::steady_clock::time_point deadline);
    void give_up(const Conn& conn, const std::string& reason);

    const FtWorkers::Report report_;
    const FtWorkers::Wake wake_;
    const FtTiming timing_;
    ThumbCache thumbs_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Conn current_;
    bool stopped_ = false;

    os::ThreadGroup workers_;
};

}  // namespace quilm::app
