/*
 * Starts the phone program as a process and plays the computer opposite it: pairing, shaking hands
 * and exchanging sealed messages. Over the network this goes through a LanThread, whose events are
 * gathered in a channel; over Bluetooth, values travel as hex in orders and reports. The fixture
 * keeps in step with the program by reading its reports in the order they are printed.
 */
#include <gtest/gtest.h>

#include "base/channel.h"
#include "base/json.h"
#include "core/frag_buffer.h"
#include "core/handshake.h"
#include "core/pair.h"
#include "core/wire.h"
#include "lan/lan_thread.h"
#include "support/linux/two_networks.h"
#include "support/wait.h"

namespace quilm::phone {
namespace {

namespace command = core::lan_command;
namespace event = core::lan_event;
namespace pair = core::pair;

enum class Over { Lan, Bluetooth };

// The program in the phone's network, and just enough of a computer to talk to it.
class PhoneProgram : public test::TwoNetworks {
protected:
    void SetUp() override {
        TwoNetworks::SetUp();
        if (!ready()) {
            return;
        }
        program_.emplace(as_phone({QUILM_PHONE, "--address", kPhoneAddress.to_string()}));
        tell({{"do", "invite"}});
        const auto picture = core::crypto::b64_decode_standard(json::text(report("invite"), "png"));
        // Takes the "done" that belongs to "invite"; left unread, it would be mistaken for the end
        // of the next order.
        report("done");
        // The invite is read from the picture, as a camera would get it, and supplies the phone's
        // public key for all that follows.
        invite = pair::scan_pair_image(picture.value()).value();
        key = pair::adv_key(secret, invite.phone_public).value();
        lan = lan::LanThread::spawn([this](core::LanEvent happened) {
                  events.send(std::move(happened));
              }).value();
    }

    void tell(const Json& order) { program_->write_line(json::dump(order)); }

    void order(const Json& order) {
        tell(order);
        report("done");
    }

    // Reports passed over on the way are lost, so wait for them in the order they are printed. An
    // "error" fails the test but does not end the wait.
    Json report(std::string_view name) {
        while (true) {
            Json next = json::parse(program_->read_line().value()).value();
            EXPECT_NE(next["ev"], "error") << next;
            if (next["ev"] == name) {
                return next;
            }
        }
    }

    template <class Event>
    Event await() {
        // Events of other kinds that come first are thrown away.
        while (true) {
            const core::LanEvent next = events.receive_for(test::kPatience).value();
            if (const auto* wanted = std::get_if<Event>(&next)) {
                return *wanted;
            }
        }
    }

    // To the link, or to a connection still on trial.
    Json over_lan(const Json& message, std::optional<std::uint64_t> on_trial = {}) {
        if (on_trial) {
            lan->post(command::SendTo{*on_trial, json::dump(message)});
        } else {
            lan->post(command::Send{json::dump(message)});
        }
        // Takes the next frame for the answer, so the phone must have nothing else to send in
        // between.
        return json::parse(text_of(await<event::Frame>().bytes)).value();
    }

    Json over_bluetooth(const Json& message) {
        // Each fragment is an order of its own. Their "done" reports are not awaited here but
        // skipped by report() below.
        for (const std::string& value : core::wire::fragment_message(message, 130, core::system_random())) {
            tell({{"do", "ble_control"}, {"hex", to_hex(bytes_of(value))}});
        }
        core::FragBuffer fragments;
        while (true) {
            const Bytes value = from_hex(json::text(report("ble_control"), "hex")).value();
            // Gives a message only when its last fragment is in.
            if (auto whole = fragments.push(json::parse(text_of(value)).value())) {
                return *whole;
            }
        }
    }

    core::SecureLink shake_hands(Over transport, std::optional<std::uint64_t> on_trial = {}) {
        const auto keys = core::HelloKeys::generate(core::system_random());
        const Json hello = pair::hello_with_key_id(keys, secret, invite.phone_public);
        const Json answer = transport == Over::Lan ? over_lan(hello, on_trial) : over_bluetooth(hello);
        if (on_trial) {
            lan->post(command::Prove{*on_trial});
        }
        return pair::open_bridge_handshake(keys, secret, invite.phone_public, answer).value();
    }

    const core::P256Secret secret = core::crypto::p256_random_secret(core::system_random());
    core::BridgePair invite;
    core::AdvertKey key{};
    // Declared before lan, so that the thread which sends into it is destroyed first.
    Channel<core::LanEvent> events;
    std::unique_ptr<lan::LanThread> lan;

private:
    std::optional<test::Subprocess> program_;
};

TEST_F(PhoneProgram, IsFoundInEachWayThatIsSwitchedOn) {
    lan->post(command::AskCode{});
    const auto first = await<event::Connected>();
    ASSERT_EQ(over_lan(pair::lan_pair_message(secret, invite, "windows", false))["t"], "pair_ok");
    core::SecureLink link = shake_hands(Over::Lan);
    // Tells the phone the port for calling back, without which the "callback" case below could not
    // work.
    lan->post(command::Send{json::dump(link.seal_json({{"t", "ready"}, {"cb", first.callback_port}}))});
    EXPECT_EQ(link.open_json(over_lan(link.seal_json({{"t", "ping"}}))).value()["t"], "pong");

    // Each entry states only what changes, and the rest carries over. "last" leaves just the
    // listener, at its old port. "mdns" moves it to port 5000, so the remembered address no longer
    // leads there. "broadcast" swaps mDNS for the probe at that same port. "callback" closes both
    // the probe and the listener, so the phone has to dial.
    const std::pair<const char*, Json> ways[] = {
        {"last", {{"mdns", false}, {"probe", false}}},
        {"mdns", {{"mdns", true}, {"port", 5000}}},
        {"broadcast", {{"mdns", false}, {"probe", true}}},
        {"callback", {{"probe", false}, {"listen", false}, {"callback", true}}},
    };
    for (auto [method, switches] : ways) {
        lan->post(command::SetSecure{true});
        // Ways changed while away stay closed until "back", so the phone appears with the whole
        // new set at once.
        order({{"do", "away"}});
        await<event::Closed>();
        switches["do"] = "ways";
        order(switches);
        order({{"do", "back"}});
        // Every round gives the first address and port as the last known, which is right only for
        // the first entry.
        lan->post(command::Find{.key = key, .last = core::LanPeer{first.addr, first.port}});
        const auto found = await<event::Connected>();
        EXPECT_EQ(found.method, method);
        shake_hands(Over::Lan, found.connection);
    }
}

TEST_F(PhoneProgram, CarriesBluetoothValuesAsOrdersAndReports) {
    // The same size that over_bluetooth() uses for its own fragments.
    order({{"do", "ble_up"}, {"size", 130}});
    ASSERT_EQ(over_bluetooth(pair::pair_message(secret, invite, "windows", false))["t"], "pair_ok");
    core::SecureLink link = shake_hands(Over::Bluetooth);
    EXPECT_EQ(link.open_json(over_bluetooth(link.seal_json({{"t", "ping"}, {"ts", 7}}))).value()["ts"], 7);

    // tell() and not order(): the wanted report comes before "done", and waiting for that would
    // discard it.
    tell({{"do", "ble_advert"}});
    EXPECT_TRUE(pair::check_adv(key, from_hex(json::text(report("ble_advert"), "hex")).value()));
    tell({{"do", "drop_link"}});
    report("ble_hang_up");
}

}  // namespace
}  // namespace quilm::phone
