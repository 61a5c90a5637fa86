#include "lan/connection.h"

#include "lan/frames.h"
#include "os/thread.h"

namespace quilm::lan {
namespace {

using namespace std::chrono_literals;

// A farewell is often queued just before the close, and is given this long to leave.
constexpr auto kDrainLimit = 500ms;

// A handshake takes a few frames. Beyond those, a peer that has proved nothing is read slowly, so that it
// cannot fill our memory faster than the engine empties it.
constexpr std::size_t kUnpacedPlainFrames = 32;
constexpr auto kPlainFramePause = 20ms;

}  // namespace

Connection::Connection(net::TcpStream stream, Handlers handlers, ConnectionPatience patience)
    : stream_(std::move(stream)), handlers_(std::move(handlers)), patience_(patience) {}

Connection::~Connection() {
    outbox_.close();
    if (writer_.joinable()) {
        writer_done_.get_future().wait_for(kDrainLimit);
    }
    stream_.shutdown();
}

Result<void> Connection::start() {
    const auto write = [this] {
        write_until_end();
        writer_done_.set_value();
    };
    const auto read = [this](const std::stop_token& stop) {
        std::string reason = read_until_end(stop);
        stream_.shutdown();
        handlers_.on_end(std::move(reason));
    };
    return os::start_thread("quilm-lan-tx", write)
        .map([this](std::jthread thread) { writer_ = std::move(thread); })
        .and_then([&] { return os::start_thread("quilm-lan-rx", read); })
        .map([this](std::jthread thread) { reader_ = std::move(thread); });
}

std::string Connection::read_until_end(const std::stop_token& stop) {
    const std::function limit = [this] { return secure_ ? kMaxSecureFrame : kMaxPlainFrame; };
    for (std::size_t count = 1;; ++count) {
        auto frame = read_frame(stream_, limit, {secure_ ? patience_.secure_read : patience_.plain_read});
        if (!frame) {
            const IoError& error = frame.error();
            return std::string(error.kind == IoErrorKind::TimedOut ? "timeout" : error.kind_name());
        }
        if (!*frame) {
            return "closed by phone";
        }
        handlers_.on_frame(std::move(**frame));
        if (!secure_ && count > kUnpacedPlainFrames) {
            os::sleep_for(kPlainFramePause, stop);
        }
    }
}

void Connection::write_until_end() {
    while (const auto text = outbox_.receive()) {
        if (!write_frame(stream_, bytes_of(*text), {patience_.write})) {
            // The reader then sees the end, and is the one to report it.
            stream_.shutdown();
            outbox_.close();
            return;
        }
    }
}

}  // namespace quilm::lan
