/*
 * Fetches file listings and small pictures from the phone over reusable channels, for at most
 * three requests at a time. Each request waits for a place in `run`, tries a pooled channel, and
 * falls back to a newly opened one. The pool, the user count and the time of last use share one
 * mutex; the phone's address has its own, since finding it can take long. `close` ends the waits
 * through a stop token that new channels are also given.
 */
#include "app/ft/browse_conn.h"

#include <utility>

#include "app/ft/dial.h"
#include "base/json.h"

namespace quilm::app {
namespace {

constexpr int kMostUsers = 3;
constexpr int kThumbPixels = 240;
constexpr std::uint64_t kMaxThumbBytes = 2 * kMiB;

std::optional<engine::BrowseItem> parse_item(const Json& entry) {
    const auto id = json::find_text(entry, "id");
    // Pictures are asked for by id, so an entry without one is left out of the page, while other
    // missing fields get defaults and an unknown duration stays empty.
    if (!id) {
        return std::nullopt;
    }
    return engine::BrowseItem{.dur = json::find_uint(entry, "dur"),
                              .id = std::string(*id),
                              .name = json::text(entry, "name", "file"),
                              .size = json::find_uint(entry, "size").value_or(0),
                              .ts = json::find_uint(entry, "ts").value_or(0),
                              .added = json::find_uint(entry, "added").value_or(0)};
}

FtResult<engine::BrowseListed> read_page(FtConn& channel, const engine::BrowsePage& page) {
    const auto reply =
        channel.ask({{"op", "list"}, {"kind", page.kind}, {"before", page.before}, {"n", page.count}});
    if (!reply) {
        return fail(reply.error());
    }
    // The request number is copied from the question, so the caller can match the page to what it
    // asked.
    engine::BrowseListed listed{.request = page.request,
                                .more = json::is_true(*reply, "more"),
                                .partial = json::is_true(*reply, "partial")};
    for (const Json& entry : json::array(*reply, "items")) {
        if (auto item = parse_item(entry)) {
            listed.items.push_back(std::move(*item));
        }
    }
    return listed;
}

FtResult<Bytes> read_small_picture(FtConn& channel, const std::string& id) {
    const auto reply = channel.ask({{"op", "thumb"}, {"id", id}, {"px", kThumbPixels}});
    if (!reply) {
        return fail(reply.error());
    }
    const std::uint64_t size = json::find_uint(*reply, "size").value_or(0);
    // The announced size is checked before any data is read. Exactly 2 MiB still passes, and a
    // missing size counts as 0, which gives an empty picture without reading.
    if (size > kMaxThumbBytes) {
        return ft::failed("small picture too large");
    }
    Bytes picture;
    while (picture.size() < size) {
        const auto record = channel.read_frame();
        if (!record) {
            return fail(record.error());
        }
        // An empty record is refused because it would bring the loop no nearer to its end.
        if (record->type != FtConn::kData || record->payload.empty()) {
            return ft::failed("small picture cut");
        }
        append(picture, record->payload);
    }
    return picture;
}

// After an answer, even a refusal, a channel is fit for the next request.
template <class T>
bool answered(const FtResult<T>& outcome) {
    // Other errors may leave part of an answer unread, which the next request would take for its
    // own, so such a channel isn't pooled.
    return outcome || outcome.error().kind == FtError::Kind::Phone;
}

}  // namespace

BrowseConn::BrowseConn(engine::FtTarget target, const FtTiming& timing)
    : target_(std::move(target)), timing_(timing) {}

FtResult<engine::BrowseListed> BrowseConn::fetch_page(const engine::BrowsePage& page) {
    return run<engine::BrowseListed>([&](FtConn& channel) { return read_page(channel, page); });
}

FtResult<Bytes> BrowseConn::fetch_thumb(const std::string& id) {
    return run<Bytes>([&](FtConn& channel) { return read_small_picture(channel, id); });
}

// Returns true once no request has run for the quiet time, and false when closed.
bool BrowseConn::wait_until_quiet() {
    const std::stop_token closed = closed_.get_token();
    std::unique_lock lock(mutex_);
    // The wait returns true if no one is using the connection, even after a stop, so the stop has
    // to be checked separately.
    while (request_ended_.wait(lock, closed, [this] { return users_ == 0; }) && !closed.stop_requested()) {
        const auto quiet_at = last_use_ + timing_.quiet;
        if (Clock::now() >= quiet_at) {
            return true;
        }
        // The predicate is always false, so only the time or a stop ends this wait; the loop then
        // looks again. With a quiet time of 10 s, a request that ends 4 s into the wait moves the
        // end from 10 s to 14 s.
        request_ended_.wait_until(lock, closed, quiet_at, [] { return false; });
    }
    return false;
}

void BrowseConn::close() {
    // The stop comes before the pool is cleared. `put_back` checks it under the same mutex, so a
    // channel returned meanwhile is either cleared here or not pooled at all.
    closed_.request_stop();
    const std::lock_guard lock(mutex_);
    pool_.clear();
}

template <class T>
FtResult<T> BrowseConn::run(const Request<T>& request) {
    if (!enter()) {
        return ft::stopped();
    }
    FtResult<T> outcome = run_on_some_channel(request);
    // Each successful `enter` needs its `leave`: a place not given back would be lost to later
    // requests and keep `wait_until_quiet` from ever returning true.
    leave();
    return outcome;
}

// The phone may have dropped a pooled channel meanwhile, so only a fresh one's failure counts.
template <class T>
FtResult<T> BrowseConn::run_on_some_channel(const Request<T>& request) {
    const auto run_on = [&](FtConn channel) {
        FtResult<T> outcome = request(channel);
        if (answered(outcome)) {
            put_back(std::move(channel));
        }
        return outcome;
    };
    if (auto pooled = take_pooled()) {
        // A refusal by the phone is an answer too, so it is returned and not tried again on a
        // fresh channel.
        if (FtResult<T> outcome = run_on(std::move(*pooled)); answered(outcome)) {
            return outcome;
        }
    }
    // A pooled channel may have failed because of `close`, and then no new one should be dialled.
    return closed_.stop_requested() ? ft::stopped() : open_channel().and_then(run_on);
}

bool BrowseConn::enter() {
    std::unique_lock lock(mutex_);
    request_ended_.wait(lock, closed_.get_token(), [this] { return users_ < kMostUsers; });
    if (closed_.stop_requested()) {
        return false;
    }
    ++users_;
    return true;
}

void BrowseConn::leave() {
    const std::lock_guard lock(mutex_);
    --users_;
    last_use_ = Clock::now();
    // Requests waiting for a place and `wait_until_quiet` share this condition, so waking just one
    // could pick the wrong waiter.
    request_ended_.notify_all();
}

std::optional<FtConn> BrowseConn::take_pooled() {
    const std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    std::erase_if(pool_, [&](const Pooled& pooled) { return now - pooled.since >= timing_.pooled; });
    if (pool_.empty()) {
        return std::nullopt;
    }
    // The channel returned last is taken first, as the one least likely to have been dropped by
    // the phone.
    FtConn channel = std::move(pool_.back().channel);
    pool_.pop_back();
    return channel;
}

void BrowseConn::put_back(FtConn channel) {
    const std::lock_guard lock(mutex_);
    if (!closed_.stop_requested()) {
        pool_.push_back({std::move(channel), Clock::now()});
    }
}

FtResult<FtConn> BrowseConn::open_channel() {
    return address().and_then([this](Ipv4 address) {
        auto channel =
            ft::connect(target_, address, timing_.connect, {timing_.browse_silence, closed_.get_token()});
        if (!channel) {
            const std::lock_guard lock(address_mutex_);
            // An address that no longer connects is forgotten, so the next attempt dials afresh;
            // this one still fails. `address()` has released the mutex by now, so locking it here
            // can't deadlock.
            address_.reset();
        }
        return channel;
    });
}

FtResult<Ipv4> BrowseConn::address() {
    // The lock is held while dialling, so requests that come together wait for one search and
    // share its result. A failed dial stores nothing, and the next caller tries again.
    const std::lock_guard lock(address_mutex_);
    if (address_) {
        return *address_;
    }
    return ft::dial(target_, timing_.browse_dial, timing_, closed_.get_token()).map([this](Ipv4 found) {
        return address_.emplace(found);
    });
}

}  // namespace quilm::app
