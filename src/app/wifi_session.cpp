/*
 * Decides from the datagrams and times handed to it whom to greet, whom to take as the peer and
 * when to give up. `tick` drives the timers, and an answer from a candidate's address sets the
 * peer. Data from the peer is reported still sealed; only what comes back through `on_opened`
 * feeds the statistics and the judgement. A peer that falls quiet is dropped and the search
 * resumes. Nothing here locks, so calls must not overlap.
 */
#include "app/wifi_session.h"

#include <algorithm>
#include <utility>

#include <fmt/core.h>

#include "core/wifi.h"

namespace quilm::app {
namespace {

constexpr Millis kSearchHelloInterval = 250;
constexpr Millis kPeerHelloInterval = kSecond;
constexpr Millis kGiveUpAfter = 15 * kSecond;
constexpr Millis kGiveUpCheckAfter = 20 * kSecond;
constexpr Millis kQuietAfter = 5 * kSecond;
constexpr Millis kJudgeInterval = 5 * kSecond;

// The loss test multiplies rather than divides, so nothing is rounded away. With 194 got and 6
// lost, 600 <= 3 * 200 passes; with 193 and 7, 700 > 600 fails.
bool is_good(const core::RecvReport& window) {
    constexpr std::uint32_t kLeastDatagrams = 20;
    constexpr std::uint32_t kLongestGap = 400;
    constexpr std::uint32_t kLatest95 = 120;
    constexpr std::uint64_t kMostLostPercent = 3;
    const std::uint64_t lost = window.lost;
    return window.got >= kLeastDatagrams && window.gap <= kLongestGap && window.late95 <= kLatest95 &&
           lost * 100 <= kMostLostPercent * (window.got + lost);
}

}  // namespace

WifiSession::WifiSession(const engine::WifiStart& offer, Send send, Report report, PeerChanged peer_changed)
    : id_(offer.id),
      check_(offer.check),
      send_(std::move(send)),
      report_(std::move(report)),
      peer_changed_(std::move(peer_changed)) {
    // Addresses that do not parse are skipped. The hotspot list may be shorter than the addresses;
    // those beyond its end count as not hotspot.
    for (std::size_t i = 0; i < offer.addresses.size(); ++i) {
        if (const auto address = Ipv4::parse(offer.addresses[i])) {
            candidates_.push_back({{*address, offer.port}, i < offer.hotspot.size() && offer.hotspot[i]});
        }
    }
}

void WifiSession::tick(Millis now) {
    if (finished_) {
        return;
    }
    // Applies only before the first answer. A session that had a peer and lost it searches on
    // without a limit.
    if (!ever_answered_ && now > (check_ ? kGiveUpCheckAfter : kGiveUpAfter)) {
        give_up();
        return;
    }
    // Comes before the greeting: losing the peer clears `last_hello_`, so this same tick already
    // greets all candidates again.
    if (peer_ && now - last_heard_ > kQuietAfter) {
        lose_peer();
    }
    if (peer_ && now - last_judged_ >= kJudgeInterval) {
        judge(now);
    }
    if (!last_hello_ || now - *last_hello_ >= (peer_ ? kPeerHelloInterval : kSearchHelloInterval)) {
        greet(now);
    }
}

void WifiSession::on_datagram(ByteView bytes, net::Endpoint sender, Millis now) {
    const auto datagram = core::wifi::parse_datagram(bytes, id_);
    if (!datagram || finished_) {
        return;
    }
    if (std::holds_alternative<core::WifiHelloAnswer>(*datagram)) {
        take_answer(sender, now);
    } else if (const auto* data = std::get_if<core::WifiData>(&*datagram);
               data != nullptr && sender == peer_) {
        take_data(data->body, now);
    }
}

void WifiSession::on_opened(const engine::WifiOpened& opened) {
    // What came before this peer answered was heard from one since lost.
    if (!peer_ || opened.arrived < peer_since_) {
        return;
    }
    stats_.update(opened.counter, opened.arrived);
    // Opened datagrams can arrive late or out of order, and must not move the time backwards.
    last_heard_ = std::max(last_heard_, opened.arrived);
}

void WifiSession::greet(Millis now) {
    last_hello_ = now;
    const Bytes hello = core::wifi::hello_datagram(id_, good_);
    if (peer_) {
        send_(hello, *peer_);
        return;
    }
    // Counts rounds, not datagrams: one round to three candidates adds 1.
    ++bursts_;
    for (const Candidate& candidate : candidates_) {
        send_(hello, candidate.endpoint);
    }
}

void WifiSession::take_answer(net::Endpoint sender, Millis now) {
    // Once there is a peer, answers from elsewhere change nothing; its own answers keep it from
    // falling quiet when no voice comes.
    if (peer_) {
        if (sender == *peer_) {
            last_heard_ = now;
        }
        return;
    }
    // The phone may answer from another port than the one it offered.
    const auto candidate = std::ranges::find(candidates_, sender.address,
                                             [](const Candidate& each) { return each.endpoint.address; });
    if (candidate == candidates_.end()) {
        return;
    }
    // Takes the sender's endpoint with its actual port, so later hellos and voice go where the
    // answer came from.
    peer_ = sender;
    peer_changed_(peer_);
    peer_since_ = now;
    last_heard_ = now;
    ever_answered_ = true;
    report_(engine::WifiAnswered{candidate->hotspot});
    if (check_) {
        finished_ = true;
        report_(engine::WifiCheckDone{true});
    }
}

void WifiSession::take_data(ByteView sealed, Millis now) {
    // `last_heard_` is left alone here, as the datagram has not been opened yet.
    report_(engine::WifiData{to_bytes(sealed), now});
}

void WifiSession::judge(Millis now) {
    last_judged_ = now;
    const auto window = stats_.report(now);
    // Without a window the result is false, not empty, so later hellos say "not good" until a
    // window passes.
    good_ = window && is_good(*window);
    if (window) {
        report_(engine::WifiNote{fmt::format("quality: got={} lost={} late95={}ms gap={}ms -> {}",
                                             window->got, window->lost, window->late95, window->gap,
                                             *good_ ? "good" : "not good")});
    }
}

void WifiSession::lose_peer() {
    peer_.reset();
    peer_changed_(peer_);
    stats_.reset();
    good_.reset();
    last_hello_.reset();
    report_(engine::WifiQuiet{});
}

void WifiSession::give_up() {
    finished_ = true;
    report_(engine::WifiNote{
        fmt::format("no answer on {} address(es) after {} hello(s)", candidates_.size(), bursts_)});
    if (check_) {
        report_(engine::WifiCheckDone{false});
    }
}

}  // namespace quilm::app
