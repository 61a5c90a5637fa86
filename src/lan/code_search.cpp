#include "lan/code_search.h"

#include <algorithm>
#include <utility>

#include <fmt/core.h>

namespace quilm::lan {
namespace {

using core::LanPeer;
using core::LanProblem;

// The user is waiting, and a fresh lookup is worth more than the end of a long list.
constexpr std::size_t kMaxDialsPerPass = 4;

bool holds(std::span<const LanPeer> peers, const LanPeer& peer) {
    return std::ranges::count(peers, peer) > 0;
}

LanFindResult nobody_to_ask(std::size_t seen, std::optional<LanProblem> problem) {
    std::string text = fmt::format("lan: nobody to ask about the typed code ({} seen, {})", seen,
                                   problem ? reason_word(*problem) : "no reason seen");
    if (problem) {
        return core::lan_event::NotFound{std::move(text), std::move(*problem)};
    }
    return core::lan_event::Note{std::move(text)};
}

}  // namespace

LanFindResult CodeSearch::ask_code(const std::stop_token& stop) {
    Pass pass(stop);
    const auto answers = discover::mdns_any(pass.facts().cidrs, stop);
    auto places = order_methods(answers, pass.facts().gateways);
    places.resize(std::min(places.size(), kMaxDialsPerPass));

    std::optional<LanProblem> problem;
    for (const Place& place : places) {
        if (auto found = pass.dial(place, kAnnouncedDialLimit)) {
            found->note = fmt::format("lan: a phone to ask about the typed code, by {}", place.method);
            found->place.method = method::kCode;
            return std::move(*found);
        }
        note_unreachable(place.peer);
        const auto announced = std::ranges::find(answers, place.peer, &MdnsAnswer::peer);
        if (announced != answers.end() && announced->shows_code) {
            problem = LanProblem{LanProblem::ClientIsolation{}};
        }
    }
    if (!pass.facts().any_net()) {
        problem = LanProblem{LanProblem::ComputerOffline{}};
    }
    return nobody_to_ask(answers.size(), std::move(problem));
}

std::vector<Place> CodeSearch::order_methods(std::vector<MdnsAnswer> answers,
                                             std::span<const std::string> gateways) const {
    std::erase_if(answers, [&](const MdnsAnswer& answer) { return holds(order_.skip, answer.peer); });
    std::ranges::stable_sort(answers, {}, [&](const MdnsAnswer& answer) {
        return std::pair(holds(tried_, answer.peer), !answer.from_itself);
    });
    answers.resize(std::min(answers.size(), kMaxUnprovedAnswers));

    std::vector<Place> places;
    const auto add = [&](const LanPeer& peer, std::string_view by) {
        if (!holds(order_.skip, peer) && std::ranges::count(places, peer, &Place::peer) == 0) {
            places.push_back({.peer = peer, .method = by, .hotspot = by == method::kGateway});
        }
    };
    for (const MdnsAnswer& answer : answers) {
        if (answer.shows_code && answer.from_itself) {
            add(answer.peer, method::kMdns);
        }
    }
    for (const std::string& gateway : gateways) {
        add({gateway, kPhonePort}, method::kGateway);
    }
    for (const MdnsAnswer& answer : answers) {
        add(answer.peer, method::kMdns);
    }
    if (order_.last) {
        add(*order_.last, method::kLast);
    }

    std::ranges::stable_sort(places, {}, [&](const Place& place) {
        return std::pair(failure_rank(place.peer), holds(order_.silent, place.peer));
    });
    return places;
}

void CodeSearch::note_unreachable(const LanPeer& peer) {
    std::erase(tried_, peer);
    tried_.push_back(peer);
}

std::size_t CodeSearch::failure_rank(const LanPeer& peer) const {
    const auto place = std::ranges::find(tried_, peer);
    return place == tried_.end() ? 0 : static_cast<std::size_t>(place - tried_.begin()) + 1;
}

}  // namespace quilm::lan
