#include "app/links.h"

#include <gtest/gtest.h>

#include "files/no_threads.h"

namespace quilm::app {
namespace {

// Paired over the local network, so Bluetooth would wait for it and then stay out of its way.
constexpr engine::PairingFacts kPairedOverLan{.paired = true, .knows_lan_address = true};

std::optional<ble::BleEvent> bluetooth_news(Inbox& inbox) {
    while (auto message = inbox.try_receive()) {
        if (auto* event = std::get_if<ble::BleEvent>(&*message)) {
            return std::move(*event);
        }
    }
    return std::nullopt;
}

TEST(Links, WithoutTheLocalNetworkBluetoothLooksAtOnce) {
    Inbox inbox;
    const UiSink sink = [](const UiEvent&) {};
    std::optional<Links> links;
    {
        const test::NoThreads no_threads;
        links.emplace(Transports::Both, ble::RadioFactory(), inbox, sink);
    }
    // No adapter here, so looking shows at once as the Bluetooth thread's failure to start.
    links->control_bluetooth(engine::BleWatch{}, kPairedOverLan);
    const auto news = bluetooth_news(inbox);
    ASSERT_TRUE(news);
    EXPECT_TRUE(std::holds_alternative<ble::Unavailable>(*news));
}

}  // namespace
}  // namespace quilm::app
