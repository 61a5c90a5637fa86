/*
 * Stands in for Bluetooth in tests, with no threads and no real time. Requests to a device are
 * written down as text and stay open until the test calls answer, which may lead Central to make
 * the next one. Scan requests are written down too but need no answer. Timers run inside advance,
 * on the caller's stack, so the test decides the order of everything that happens.
 */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ble/profile.h"
#include "ble/radio.h"

namespace quilm::ble {

// A radio on a fake clock. It writes down what is asked of it, and answers when the test says so.
class ScriptedRadio : public Radio {
public:
    bool has_adapter = true;
    std::uint16_t mtu = 185;
    // Control comes first and audio last; tests remove one or the other by position.
    std::vector<Characteristic> characteristics{{std::string(kControlCharacteristic), false},
                                                {std::string(kAudioCharacteristic), true}};
    // Central's own listeners, which a test calls to play the adapter or the phone. They are set
    // by open_adapter and connect, so they have nothing to call before that.
    Adapter::Listener adapter;
    Peripheral::Listener device;

    std::vector<std::string> take_requests() { return std::exchange(requests_, {}); }

    // Answers the device's open request, if there is one.
    bool answer(Result<void> outcome = {}) {
        // Taken out before it is called, because the callback may make the next request at once,
        // and clearing the slot afterwards would lose that one.
        const Done done = std::exchange(open_request_, nullptr);
        if (done) {
            done(std::move(outcome));
        }
        return done != nullptr;
    }

    // Each answer may open another request, so one call carries a whole set-up from connect to the
    // last subscription.
    void answer_all() {
        while (answer()) {
        }
    }

    // Runs the timers due within the span in order of time, including those that are set along the
    // way: a task that sets itself again every 2 s runs five times in 10 s.
    void advance(std::chrono::milliseconds span) {
        const auto end = now_ + span;
        while (!timers_.empty() && timers_.begin()->first <= end) {
            // Removed before it runs, since the task may add timers to the same map.
            const auto timer = timers_.extract(timers_.begin());
            // The clock stands at the timer's own time while its task runs, so a delay set there
            // counts from that moment and not from the end of the span.
            now_ = timer.key();
            // A destroyed timer leaves an expired pointer and is passed over. The lock also keeps
            // a task alive if it destroys its own timer.
            if (const auto task = timer.mapped().lock()) {
                (*task)();
            }
        }
        now_ = end;
    }

    Result<std::unique_ptr<Adapter>> open_adapter(Adapter::Listener listener) override {
        adapter = std::move(listener);
        // A missing adapter is a successful result that holds a null pointer, not an error.
        return has_adapter ? std::make_unique<ScriptedAdapter>(*this) : nullptr;
    }

    std::unique_ptr<Timer> after(std::chrono::milliseconds delay, Task task) override {
        auto timer = std::make_unique<ScriptedTimer>();
        // The timer has the one lasting reference to its task and the map has a weak one, so
        // destroying the timer cancels it.
        timer->task = std::make_shared<Task>(std::move(task));
        timers_.emplace(now_ + delay, timer->task);
        return timer;
    }

    void run() override {}
    void quit() override {}
    // Runs the task before returning, so nothing is left waiting for a loop.
    void post(Task task) override { task(); }

private:
    struct ScriptedTimer : Timer {
        std::shared_ptr<Task> task;
    };

    struct ScriptedPeripheral : Peripheral {
        ScriptedPeripheral(ScriptedRadio& owner, std::string name) : radio(owner), address(std::move(name)) {}
        // Drops the open request with the device, so a later answer cannot call back into a
        // connection that is gone.
        ~ScriptedPeripheral() override { radio.open_request_ = nullptr; }

        void connect(Listener listener, Done done) override {
            radio.device = std::move(listener);
            ask("connect " + address, std::move(done));
        }
        void discover(Done done) override { ask("discover", std::move(done)); }
        void subscribe(std::string_view uuid, Done done) override {
            ask("subscribe " + role(uuid), std::move(done));
        }
        void write(std::string_view uuid, ByteView value, WriteKind kind, Done done) override {
            // The verb shows in the request list whether a response was asked for.
            const char* verb = kind == WriteKind::WithResponse ? "write " : "send ";
            ask(verb + role(uuid) + " " + std::string(text_of(value)), std::move(done));
        }
        void disconnect(Done done) override { ask("disconnect", std::move(done)); }
        std::vector<Characteristic> characteristics() const override { return radio.characteristics; }
        std::uint16_t mtu() const override { return radio.mtu; }

        static std::string role(std::string_view uuid) {
            return uuid == kControlCharacteristic ? "control" : "audio";
        }

        // There is one slot: a new request replaces an open one, whose callback is then not
        // called. This is how a disconnect supersedes a connect that hangs.
        void ask(std::string request, Done done) {
            radio.requests_.push_back(std::move(request));
            radio.open_request_ = std::move(done);
        }

        ScriptedRadio& radio;
        std::string address;
    };

    struct ScriptedAdapter : Adapter {
        explicit ScriptedAdapter(ScriptedRadio& owner) : radio(owner) {}

        AdapterState state() const override { return AdapterState::PoweredOn; }
        void start_scan(std::string_view) override { radio.requests_.emplace_back("scan"); }
        void stop_scan() override { radio.requests_.emplace_back("stop scan"); }
        std::unique_ptr<Peripheral> peripheral(const std::string& address) override {
            return std::make_unique<ScriptedPeripheral>(radio, address);
        }

        ScriptedRadio& radio;
    };

    std::vector<std::string> requests_;
    Done open_request_;
    std::chrono::milliseconds now_{};
    // Keyed by due time; several timers may fall on the same moment.
    std::multimap<std::chrono::milliseconds, std::weak_ptr<Task>> timers_;
};

}  // namespace quilm::ble
