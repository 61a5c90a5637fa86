#include "lan/callback_listener.h"

#include "base/log.h"
#include "os/thread.h"

namespace quilm::lan {
namespace {

constexpr log::Target kLog{"quilm_lan"};

// What makes one accept fail, such as a lack of handles, tends to make the next one fail too.
constexpr std::chrono::milliseconds kPauseAfterFailure{200};

void accept_callers(net::TcpListener& listener, const std::function<void(net::TcpStream)>& on_caller,
                    const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        auto caller = listener.accept({net::kNoLimit, stop});
        if (!caller) {
            os::sleep_for(kPauseAfterFailure, stop);
            continue;
        }
        if (caller->peer().address.is_private()) {
            on_caller(std::move(*caller));
        }
    }
}

}  // namespace

CallbackListener::CallbackListener(std::function<void(net::TcpStream)> on_caller) {
    auto listener = net::TcpListener::bind({.port = kUsualPort});
    if (!listener) {
        listener = net::TcpListener::bind({});
    }
    if (!listener) {
        kLog.warn("lan callback listener could not bind");
        return;
    }
    const std::uint16_t port = listener->port();
    auto listen = [listener = std::move(*listener), on_caller = std::move(on_caller)](
                      const std::stop_token& stop) mutable { accept_callers(listener, on_caller, stop); };
    if (auto thread = os::start_thread("quilm-lan-cb", std::move(listen))) {
        thread_ = std::move(*thread);
        port_ = port;
    }
}

}  // namespace quilm::lan
