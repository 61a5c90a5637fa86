#include "app/ft/browser.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "base/text.h"

namespace quilm::app {
namespace {

constexpr log::Target kLog{"quilm_app::ft"};

constexpr int kThumbTries = 2;
constexpr std::size_t kMaxIdDigits = 19;

bool is_item_id(std::string_view id) {
    if (!id.starts_with("i:") && !id.starts_with("v:") && !id.starts_with("d:")) {
        return false;
    }
    const std::string_view digits = id.substr(2);
    return !digits.empty() && digits.size() <= kMaxIdDigits &&
           std::ranges::all_of(digits, text::is_ascii_digit);
}

engine::TransferEvent page_report(FtResult<engine::BrowseListed> outcome, std::uint32_t request) {
    if (outcome) {
        return std::move(*outcome);
    }
    const FtError& error = outcome.error();
    return engine::BrowseNotListed{error.kind == FtError::Kind::Stopped ? "over" : error.text, request};
}

}  // namespace

Browser::Browser(FtWorkers::Report report, FtWorkers::Wake wake, const FtTiming& timing)
    : report_(std::move(report)), wake_(std::move(wake)), timing_(timing) {}

Browser::~Browser() {
    stop();
}

void Browser::open(engine::FtTarget target) {
    const auto conn = std::make_shared<BrowseConn>(std::move(target), timing_);
    replace(conn);
    // The engine answers this report by closing the connection, here and on the phone.
    const auto watching = workers_.start("quilm-browse", [this, conn] {
        if (conn->wait_until_quiet()) {
            report_(engine::BrowseClosed{conn->session(), "quiet for a minute"});
        }
    });
    if (!watching) {
        kLog.warn("browse: the connection stays open while it is quiet ({})", watching.error());
    }
}

void Browser::fetch_page(engine::BrowsePage page) {
    const std::uint32_t request = page.request;
    const auto fetching = workers_.start("quilm-browse", [this, conn = current(), page = std::move(page)] {
        report_(page_report(conn ? conn->fetch_page(page) : ft::stopped(), page.request));
    });
    if (!fetching) {
        report_(engine::BrowseNotListed{"could not start", request});
    }
}

void Browser::close(bool clear_cache) {
    replace(nullptr);
    if (clear_cache) {
        thumbs_.clear();
    }
}

std::optional<Bytes> Browser::thumb(const std::string& id) {
    if (!is_item_id(id)) {
        return std::nullopt;
    }
    const std::uint64_t generation = thumbs_.generation();
    if (auto kept = thumbs_.find(id)) {
        return kept;
    }
    const auto deadline = std::chrono::steady_clock::now() + timing_.thumb_wait;
    for (int tries = 0; tries < kThumbTries; ++tries) {
        const Conn conn = await_conn(deadline);
        if (!conn) {
            break;
        }
        auto picture = conn->fetch_thumb(id);
        if (picture) {
            thumbs_.keep(id, *picture, generation);
            return std::move(*picture);
        }
        if (picture.error().kind == FtError::Kind::Phone) {
            break;
        }
        give_up(conn, picture.error().text);
    }
    return std::nullopt;
}

void Browser::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    replace(nullptr);
    workers_.join();
}

Browser::Conn Browser::current() const {
    const std::lock_guard lock(mutex_);
    return current_;
}

void Browser::replace(Conn conn) {
    const std::lock_guard lock(mutex_);
    if (const Conn old = std::exchange(current_, std::move(conn))) {
        old->close();
    }
    changed_.notify_all();
}

Browser::Conn Browser::await_conn(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    const auto settled = [this] { return current_ || stopped_; };
    if (!settled()) {
        wake_();
        changed_.wait_until(lock, deadline, settled);
    }
    return current_;
}

// Of all the requests that a broken connection fails, only the first finds it still in its place.
void Browser::give_up(const Conn& conn, const std::string& reason) {
    const std::lock_guard lock(mutex_);
    if (current_ == conn) {
        current_ = nullptr;
        conn->close();
        report_(engine::BrowseClosed{conn->session(), reason});
    }
}

}  // namespace quilm::app
