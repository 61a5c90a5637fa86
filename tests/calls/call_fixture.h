/*
 * Gives call tests an engine linked to a test phone, with short verbs to act on both. Commands go
 * to the engine as the user's presses, orders go to the phone, and talk() moves time while voice
 * flows. The reading helpers look at the engine's views, its saved state and the effects gathered
 * since the last clear_effects(), so a test clears them just before the stretch it wants to
 * measure.
 */
#pragma once

#include <string>
#include <vector>

#include "calls/support/wired_calls.h"
#include "engine/support/fixtures.h"
#include "sound/waves.h"

namespace quilm::test {

// An engine paired with a phone that can call, and that knows one contact.
class CallFixture : public FreshEngine {
public:
    static constexpr const char* kNumber = "+14155550100";
    static constexpr double kOwnTone = 700;

    explicit CallFixture(bool bluetooth) {
        const Json numbers = Json::array({Json::array({kNumber, "Mobile"})});
        phone.order({{"do", "load"}, {"contacts", {{{"id", "1"}, {"n", "Ada"}, {"p", numbers}}}}});
        phone.show_invite();
        bluetooth ? phone.link_up_over_bluetooth() : phone.link_up("qr");
        // Linking up leaves messages and effects behind. They are dropped here so that a test
        // counts from zero.
        phone.forget_received();
        clear_effects();
    }

    void press(const char* button) { command({{"cmd", button}}); }
    void ring(const char* id = "c1") { phone.order({{"do", "ring"}, {"id", id}, {"num", kNumber}}); }
    void dial() { command({{"cmd", "dial"}, {"to", kNumber}}); }
    void set_device(const Json& members) { phone.order({{"do", "device"}, {"set", members}}); }

    void take_call() {
        ring();
        press("answer");
        talk(100ms);
    }

    // Lets time pass with a tone in the microphone.
    void talk(std::chrono::milliseconds span) {
        // Feeds whole frames of 20 ms only, so a span of 30 ms feeds two and takes 40 ms. spoken_
        // is the offset into the tone, which keeps it unbroken from one frame, or one talk(), to
        // the next.
        for (auto spoken = 0ms; spoken < span; spoken += 20ms) {
            feed(engine::input::Mic{tone(kOwnTone, audio::kFrameSamples, spoken_)});
            spoken_ += audio::kFrameSamples;
            advance(20ms);
        }
    }

    Json call() const { return view("call"); }
    Json path() const { return view("link")["path"]; }
    std::string state() const { return json::text(call(), "state", "none"); }
    Json open_call() const { return Json::parse(saved())["open_call"]; }
    std::size_t count(std::string_view kind) { return phone.received(kind).size(); }

    // Goes by the last switch since clear_effects(). With none since then it is false, even in a
    // call whose sound is on.
    bool sound_is_on() const {
        const auto switches = effects<engine::effect::CallSound>();
        return !switches.empty() && switches.back().on;
    }

    audio::Samples played() const {
        audio::Samples samples;
        for (const auto& frame : effects<engine::effect::Speaker>()) {
            samples.insert(samples.end(), frame.samples.begin(), frame.samples.end());
        }
        return samples;
    }

    // Each as "kind title peer".
    std::vector<std::string> notices() const {
        std::vector<std::string> lines;
        for (const auto& notice : effects<engine::effect::Notify>()) {
            lines.push_back(notice.kind + " " + notice.title + " " + notice.peer);
        }
        return lines;
    }

    WiredCalls calls{*this, phone};

private:
    std::size_t spoken_ = 0;
};

struct LanCall : CallFixture {
    LanCall() : CallFixture(false) {}
};

struct BluetoothCall : CallFixture {
    BluetoothCall() : CallFixture(true) {}
};

}  // namespace quilm::test
