#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/channel.h"
#include "lan/lan_thread.h"
#include "lan/pass.h"
#include "net/tcp.h"
#include "net/udp.h"
#include "phone/place.h"
#include "support/linux/two_networks.h"

namespace quilm::lan {

namespace command = core::lan_command;
namespace event = core::lan_event;

// The LAN thread in the computer's network, and in the phone's whatever of a phone the test asks for.
class LanFixture : public test::TwoNetworks {
protected:
    static constexpr core::AdvertKey kKey{1, 2, 3};
    static constexpr core::AdvertKey kOtherKey{4, 5, 6};
    static inline const std::string kPhone = kPhoneAddress.to_string();

    static core::AdvertValue advert_of(const core::AdvertKey& key);

    void SetUp() override;

    void start_lan();
    void phone_listens(std::uint16_t port = kPhonePort);
    void phone_answers_probes(const core::AdvertKey& key, const phone::Place& place);
    void phone_answers_mdns(const core::AdvertKey& key, const phone::Place& place, bool shows_code = false);
    net::TcpStream phone_accepts();
    // Tries until the computer's listener is up.
    static net::TcpStream phone_calls_back(std::uint16_t port = 47823);
    // The same from an address that is not the phone's: the computer's own.
    static net::TcpStream stranger_calls();

    // The next event, in a few words.
    std::string next();
    // The connection that `next` last told of, and its number.
    const event::Connected& last_connected() const { return connected_; }
    std::uint64_t connection_number() const { return connected_.connection; }
    // The same, passing over the passes that found nobody.
    std::string next_news();

    Channel<core::LanEvent> events;
    std::unique_ptr<LanThread> lan;

private:
    void answer_on(net::UdpSocket socket, std::function<std::optional<Bytes>(ByteView)> answer);

    std::optional<net::TcpListener> listener_;
    event::Connected connected_;
    std::vector<std::jthread> responders_;
};

}  // namespace quilm::lan
