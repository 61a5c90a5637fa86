/*
 * Takes one device through connecting, discovering and subscribing, then carries values both ways
 * until it closes. Each step names the next, and its answer or its time limit moves the set-up on
 * or closes it. Once open, one write is under way at a time, and its answer starts the next. The
 * owner is told through `settled_` when the connection has opened and when it has closed, and may
 * destroy it during the latter call.
 */
#include "ble/connection.h"

#include <algorithm>
#include <utility>

#include "ble/log.h"
#include "ble/profile.h"

namespace quilm::ble {
namespace {

using namespace std::chrono_literals;

constexpr auto kConnectLimit = 10s;
constexpr auto kDiscoverLimit = 8s;
constexpr auto kSubscribeLimit = 8s;
constexpr auto kDisconnectLimit = 3s;
constexpr std::size_t kDropsWorthNoting = 4;

// The bytes that fit into one value. Above the default, an mtu of 247 gives 244, and 517 gives 512
// rather than 514.
std::uint64_t value_size(std::uint16_t mtu) {
    constexpr std::uint64_t kUsualSize = 182;
    constexpr std::uint64_t kLargestSize = 512;
    constexpr std::uint64_t kAttHeaderSize = 3;
    // Some stacks never tell the size that they agreed on; the phone always asks for at least the usual one.
    return mtu <= kDefaultMtu ? kUsualSize : std::min(mtu - kAttHeaderSize, kLargestSize);
}

std::optional<Characteristic> find(const std::vector<Characteristic>& all, std::string_view uuid) {
    const auto found = std::ranges::find(all, uuid, &Characteristic::uuid);
    return found == all.end() ? std::nullopt : std::optional(*found);
}

}  // namespace

Connection::Connection(Radio& radio, std::unique_ptr<Peripheral> peripheral, EventSink emit,
                       std::function<void()> settled)
    : radio_(radio),
      peripheral_(std::move(peripheral)),
      emit_(std::move(emit)),
      settled_(std::move(settled)) {
    peripheral_->connect({.notified = std::bind_front(&Connection::on_notified, this),
                          .disconnected = [this] { on_disconnected(); }},
                         step("connect", kConnectLimit, &Connection::discover));
}

// Names the step, starts its clock and returns the callback for its answer. The clock calls the
// same callback with a failure, so a timeout and an error are handled alike.
Done Connection::step(std::string_view name, std::chrono::seconds limit, Step next, Need need) {
    Done done = [this, name, next, need](const Result<void>& outcome) {
        // Of the answer and the timeout, the later one finds another step or stage and does
        // nothing.
        if (stage_ != Stage::Opening || step_name_ != name) {
            return;  // it came after its time limit
        }
        if (!outcome) {
            kLog.warn("connect: {} failed: {}", name, outcome.error());
        }
        if (outcome || need == Need::Optional) {
            (this->*next)();
        } else {
            close();
        }
    };
    step_name_ = name;
    // Replaces the timer of the step before, so only the current step can time out.
    time_limit_ = radio_.after(limit, [done] { done(fail("timed out")); });
    return done;
}

void Connection::discover() {
    peripheral_->discover(step("discover", kDiscoverLimit, &Connection::subscribe_control));
}

void Connection::subscribe_control() {
    if (!find(peripheral_->characteristics(), kControlCharacteristic)) {
        kLog.warn("connect: the control characteristic is missing");
        // Nothing works without control values, so this ends the set-up, whereas a missing audio
        // characteristic only leaves audio out.
        close();
        return;
    }
    peripheral_->subscribe(kControlCharacteristic,
                           step("subscribe control", kSubscribeLimit, &Connection::subscribe_audio));
}

void Connection::subscribe_audio() {
    // Set before subscribing, as on_notified drops audio while this is empty.
    audio_ = find(peripheral_->characteristics(), kAudioCharacteristic);
    if (!audio_) {
        kLog.warn("connect: the audio characteristic is missing");
        open();
        return;
    }
    peripheral_->subscribe(kAudioCharacteristic, step("subscribe audio (a warning only)", kSubscribeLimit,
                                                      &Connection::open, Need::Optional));
}

void Connection::open() {
    // From here on, values go straight out and the end will be reported with Disconnected.
    announced_ = true;
    time_limit_.reset();
    const std::uint16_t mtu = peripheral_->mtu();
    kLog.info("connected: mtu {}, value size {}", mtu, value_size(mtu));
    emit_(Connected{value_size(mtu)});
    // Values that came during the set-up follow Connected, in the order in which they arrived.
    for (BleEvent& value : std::exchange(early_values_, {})) {
        emit_(std::move(value));
    }
    // Comes last: it lets the owner run waiting commands, whose writes need the open stage.
    settle(Stage::Open);
}

void Connection::on_notified(std::string_view characteristic, ByteView value) {
    if (characteristic != kControlCharacteristic && (characteristic != kAudioCharacteristic || !audio_)) {
        return;
    }
    BleEvent event = characteristic == kControlCharacteristic ? BleEvent(Control{to_bytes(value)})
                                                              : BleEvent(Audio{to_bytes(value)});
    if (announced_) {
        emit_(std::move(event));
    } else {
        early_values_.push_back(std::move(event));
    }
}

void Connection::on_disconnected() {
    if (stage_ == Stage::Opening) {
        kLog.warn("connect: {} failed: the device disconnected", step_name_);
    }
    finish();
}

void Connection::write_control(Bytes value) {
    // Control values are all kept in order, unlike audio, where a late packet is worth less than a
    // new one.
    control_queue_.push_back(std::move(value));
    write_next();
}

void Connection::write_audio(Bytes value) {
    if (!audio_) {
        return;
    }
    // Only the newest packet waits. If three arrive during one write, the last is kept and two
    // count as dropped.
    audio_dropped_ += newest_audio_ ? 1 : 0;
    newest_audio_ = std::move(value);
    write_next();
}

void Connection::write_next() {
    if (writing_ || stage_ != Stage::Open || (control_queue_.empty() && !newest_audio_)) {
        return;
    }
    writing_ = true;
    // Control goes first, so audio is sent only when no control value is waiting.
    const bool control = !control_queue_.empty();
    const Done written = [this, control](const Result<void>& outcome) {
        if (!outcome && control) {
            kLog.warn("control write failed: {}", outcome.error());
        } else if (!outcome) {
            kLog.debug("audio write failed: {}", outcome.error());
        }
        // Cleared after a failure too, so one failed write does not hold up the rest; the failed
        // value is not sent again.
        writing_ = false;
        write_next();
    };
    if (control) {
        peripheral_->write(kControlCharacteristic, control_queue_.front(), WriteKind::WithResponse, written);
        control_queue_.pop_front();
        return;
    }
    // The count starts afresh with each packet sent, and losses below four go unlogged.
    if (const std::size_t dropped = std::exchange(audio_dropped_, 0); dropped >= kDropsWorthNoting) {
        kLog.debug("voice: dropped {} old packets", dropped);
    }
    const auto kind =
        audio_->writable_without_response ? WriteKind::WithoutResponse : WriteKind::WithResponse;
    peripheral_->write(kAudioCharacteristic, *newest_audio_, kind, written);
    newest_audio_.reset();
}

void Connection::close() {
    // Set first, so that late answers of the set-up are ignored and no new write starts.
    stage_ = Stage::Closing;
    // Closing ends after this time even if the device never answers.
    time_limit_ = radio_.after(kDisconnectLimit, [this] { finish(); });
    peripheral_->disconnect([this](const Result<void>&) { finish(); });
}

void Connection::finish() {
    // Dropped first, so that the limit set in close() cannot bring us here a second time.
    time_limit_.reset();
    peripheral_.reset();
    // A set-up that failed ends without an event, so each Disconnected follows a Connected.
    if (announced_) {
        emit_(Disconnected{});
    }
    settle(Stage::Closed);
}

void Connection::settle(Stage stage) {
    // Set before the call, because the owner reads the stage to tell opening from closing.
    stage_ = stage;
    const auto settled = settled_;  // the call may destroy the original
    settled();
}

}  // namespace quilm::ble
