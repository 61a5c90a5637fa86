// Datagrams of the Wi-Fi path, which anyone on the network may send, and the voice that the sealed ones
// carry.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "app/wifi_session.h"
#include "core/secure_link.h"
#include "core/wifi.h"
#include "engine/calls/voice_stream.h"
#include "fuzz/support/fuzz_input.h"
#include "phone/session.h"

using namespace quilm;

namespace {

constexpr std::uint64_t kHelloId = 0x1122334455667788;
constexpr std::size_t kMostDatagram = 1500;

constexpr std::uint16_t kPort = 47825;
const net::Endpoint kPhone{Ipv4::from_octets(192, 168, 1, 20), kPort};
const net::Endpoint kOther{Ipv4::from_octets(10, 0, 0, 7), kPort};

// One input's whole setting, built anew for each input, so keys, counters, time and voice state
// start alike each time.
struct Ends {
    core::SymmetricKey to_phone{ByteArray<32>{1}};
    core::SymmetricKey from_phone{ByteArray<32>{2}};
    // Both ends take the two keys in the same order, so what phone seals, computer can open. The
    // keys have to stay declared above them, since members are initialized in order of
    // declaration.
    core::SecureLink computer{to_phone, from_phone};
    phone::Session phone{to_phone, from_phone};
    engine::VoiceStream voice = engine::VoiceStream::create().value();
    std::vector<engine::WifiEvent> reports;
    // The report callback holds the this pointer, so an Ends must stay where it was built; the
    // functions below take it by reference.
    app::WifiSession session{
        {.addresses = {"192.168.1.20", "10.0.0.7"}, .hotspot = {false, true}, .port = kPort, .id = kHelloId},
        [](ByteView, net::Endpoint) {},
        [this](engine::WifiEvent event) { reports.push_back(std::move(event)); },
        [](std::optional<net::Endpoint>) {}};
    Millis now = 0;
};

void hear(Ends& ends, ByteView payload);

// The session hands on what may be the phone's; the engine opens it.
void at_session(Ends& ends, ByteView bytes, net::Endpoint sender) {
    ends.session.on_datagram(bytes, sender, ends.now);
    // The exchange empties the list before anything is heard, so a report is handled once and does
    // not turn up again at the next datagram.
    for (const engine::WifiEvent& event : std::exchange(ends.reports, {})) {
        if (const auto* data = std::get_if<engine::WifiData>(&event)) {
            if (const auto payload = ends.computer.open_datagram(data->datagram)) {
                hear(ends, *payload);
            }
        }
    }
}

void hear(Ends& ends, ByteView payload) {
    const engine::DecodedVoice decoded = ends.voice.decode_voice_packet(payload);
    // A refused packet must bring no frames. An accepted one may be empty.
    if (!decoded.accepted && !decoded.frames.empty()) {
        std::abort();
    }
}

void from_anyone(Ends& ends, ByteView bytes) {
    core::wifi::peek_counter(bytes);
    const auto datagram = core::wifi::parse_datagram(bytes, kHelloId);
    if (!datagram) {
        return;
    }
    if (const auto* data = std::get_if<core::WifiData>(&*datagram)) {
        // The body has to be a view into the input itself. One of 12 bytes at offset 4 of a
        // 16-byte input ends exactly at the bound and passes.
        if (data->body.data() < bytes.data() ||
            data->body.data() + data->body.size() > bytes.data() + bytes.size()) {
            std::abort();
        }
        if (const auto payload = ends.computer.open_datagram(data->body)) {
            hear(ends, *payload);
        }
    }
}

void from_phone(Ends& ends, ByteView payload) {
    const Bytes sealed = ends.phone.seal_datagram(payload);
    const auto opened = ends.computer.open_datagram(sealed);
    if (!opened || !std::ranges::equal(*opened, payload) || ends.computer.open_datagram(sealed)) {
        std::abort();  // the phone's own datagram opens, and only once
    }
    // The computer has opened these bytes already, so this pass tries the framing around them; the
    // payload reaches the decoder by the direct call below.
    from_anyone(ends, core::wifi::data_datagram(sealed));
    hear(ends, *opened);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in({data, size});
    Ends ends;
    while (!in.empty()) {
        const std::uint8_t kind = in.byte();
        const ByteView piece = in.piece(kMostDatagram);
        // The remainder picks the action and, for 3, the size of the byte picks the sender: 123
        // comes from kPhone, 129 from kOther.
        switch (kind % 6) {
            case 0:
                from_anyone(ends, piece);
                break;
            case 1:
                from_phone(ends, piece);
                break;
            case 2:
                hear(ends, piece);
                break;
            case 3:
                at_session(ends, piece, kind < 128 ? kPhone : kOther);
                break;
            case 4:
                at_session(ends, core::wifi::data_datagram(ends.phone.seal_datagram(piece)), kPhone);
                break;
            default:
                // Only the remainder 5 lands here, so a step is from 200 (5 * 40) to 10,040 (251 *
                // 40), and time does not run backwards.
                ends.now += kind * 40;
                ends.session.tick(ends.now);
                break;
        }
    }
    return 0;
}
