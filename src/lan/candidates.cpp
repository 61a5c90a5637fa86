#include "lan/candidates.h"

#include <algorithm>
#include <utility>

namespace quilm::lan {
void Candidate::close() {
    if (connection) {
        connection->cut();
        connection.reset();
    }
}

bool PlacesInReach::worth_dialling(const Place& place, Time now) const {
    const std::lock_guard lock(mutex_);
    if (on_trial_.contains(place.peer)) {
        return false;
    }
    return !place.guessed || !drops_.avoids(place.peer, now);
}

void PlacesInReach::on_trial(const core::LanPeer& peer) {
    const std::lock_guard lock(mutex_);
    on_trial_.insert(peer);
}

void PlacesInReach::off_trial(const core::LanPeer& peer) {
    const std::lock_guard lock(mutex_);
    if (const auto found = on_trial_.find(peer); found != on_trial_.end()) {
        on_trial_.erase(found);
    }
}

void PlacesInReach::failed(const Place& place, Time now) {
    if (place.guessed) {
        const std::lock_guard lock(mutex_);
        drops_.note(place.peer, now);
    }
}

std::optional<std::uint64_t> Candidates::admit(Candidate candidate) {
    count_call(candidate.address);
    std::optional<std::uint64_t> gave_way;
    if (trials_.size() >= kMost) {
        gave_way = make_room();
    }
    places_->on_trial(candidate.place.peer);
    const std::uint64_t number = candidate.number;
    trials_.emplace(number, std::move(candidate));
    return gave_way;
}

Candidate* Candidates::find(std::uint64_t number) {
    const auto found = trials_.find(number);
    return found == trials_.end() ? nullptr : &found->second;
}

std::optional<Candidate> Candidates::take(std::uint64_t number) {
    const auto found = trials_.find(number);
    if (found == trials_.end()) {
        return std::nullopt;
    }
    return release(found);
}

void Candidates::clear() {
    while (!trials_.empty()) {
        release(trials_.begin()).close();
    }
}

std::uint64_t Candidates::make_room() {
    std::map<Ipv4, std::size_t> held;
    for (const auto& [number, trial] : trials_) {
        ++held[trial.address];
    }
    const auto busyness = [&](Ipv4 address) { return std::pair(held[address], calls_[address]); };
    decltype(busyness(Ipv4{})) busiest{};
    for (const auto& [address, count] : held) {
        busiest = std::max(busiest, busyness(address));
    }
    // The oldest first: whoever has waited longest without a word has had the most time to say one.
    auto chosen = trials_.end();
    for (auto trial = trials_.begin(); trial != trials_.end(); ++trial) {
        if (busyness(trial->second.address) != busiest) {
            continue;
        }
        if (chosen == trials_.end() || (*chosen->second.heard && !*trial->second.heard)) {
            chosen = trial;
        }
    }
    const std::uint64_t number = chosen->first;
    release(chosen).close();
    return number;
}

void Candidates::count_call(Ipv4 address) {
    ++calls_[address];
    if (++calls_in_all_ < kCallsRemembered) {
        return;
    }
    calls_in_all_ = 0;
    for (auto entry = calls_.begin(); entry != calls_.end();) {
        entry->second /= 2;
        calls_in_all_ += entry->second;
        entry = entry->second == 0 ? calls_.erase(entry) : std::next(entry);
    }
}

Candidate Candidates::release(std::map<std::uint64_t, Candidate>::iterator trial) {
    places_->off_trial(trial->second.place.peer);
    Candidate candidate = std::move(trial->second);
    trials_.erase(trial);
    return candidate;
}

bool CallersAtTheDoor::arrive(Ipv4 address) {
    const std::lock_guard lock(mutex_);
    std::size_t& waiting = waiting_[address];
    if (waiting >= kMostPerAddress || total_ >= kMost) {
        if (waiting == 0) {
            waiting_.erase(address);
        }
        return false;
    }
    ++waiting;
    ++total_;
    return true;
}

void CallersAtTheDoor::let_in(Ipv4 address) {
    const std::lock_guard lock(mutex_);
    if (const auto found = waiting_.find(address); found != waiting_.end()) {
        --total_;
        if (--found->second == 0) {
            waiting_.erase(found);
        }
    }
}

}  // namespace quilm::lan
