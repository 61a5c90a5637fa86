// What the engine's work costs with a large phone: 5,000 contacts, 1,000 texts in 300 threads, 500 calls.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "base/json.h"
#include "engine/model/saved.h"
#include "engine/support/wired_phone.h"
#include "measure.h"
#include "phone/sample_data.h"

namespace quilm::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kRounds = 101;
constexpr std::size_t kManyContacts = 5'000;
constexpr std::size_t kFewContacts = 500;

// An engine that is linked to a large phone and holds all its lists.
class LoadedEngine {
public:
    explicit LoadedEngine(std::size_t contacts) {
        Json load = phone::sample_data::large(rig_.now());
        load["contacts"].get_ref<Json::array_t&>().resize(contacts);
        phone_.order(load);
        phone_.show_invite();
        phone_.link_up("qr");
        require(rig_.view("contacts").size() == contacts, "the contacts did not arrive");

        // With something deleted, every list has to pass the filter.
        peer_ = rig_.view("threads").at(0).at("peer");
        rig_.command({{"cmd", "delete_sms"}, {"id", rig_.view("thread", peer_).at(0).at("id")}});
    }

    // The state is saved every two seconds at most, so only a text that comes after a pause pays for a save.
    double incoming_text(bool after_pause) {
        if (after_pause) {
            rig_.shift_clock(2s);
        }
        phone_.heart().order(
            {{"do", "text"}, {"from", peer_}, {"body", "Your code is 482913"}, {"ts", rig_.now()}});
        const double time = deliver();
        require(rig_.effects<engine::effect::Notify>().size() == 1, "the text was not announced");
        require(rig_.effects<engine::effect::Save>().empty() != after_pause, "the save came out of turn");
        return time;
    }

    double replacing_list(int version) {
        const Json rows = phone_.heart().texts().log();
        phone_.heart().link().send_bulk(
            {{"t", "smslog"}, {"v", std::to_string(version)}, {"pg", 0}, {"pgs", 1}, {"list", rows}}, true);
        const double time = deliver();
        require(rig_.log().back() == "sms history: 1 deleted text(s) left out", "the list was not merged");
        return time;
    }

    const std::string& saved() const { return rig_.saved(); }

private:
    // From the phone's sealed message to the engine's effects and its changed views as text, with the
    // conversation open. The phone's own work on an acknowledgement is in the time too.
    double deliver() {
        rig_.clear_effects();
        return duration_of<std::milli>([this] {
            phone_.flush();
            for (const std::string& view : rig_.changed_views()) {
                require(json::dump(rig_.view(view, peer_)) != "[]", "a changed view is empty");
            }
        });
    }

    test::EngineRig rig_;
    test::WiredPhone phone_{rig_};
    std::string peer_;
};

std::map<std::string, std::vector<double>> measure() {
    LoadedEngine many(kManyContacts);
    LoadedEngine few(kFewContacts);
    LoadedEngine pausing(kManyContacts);
    LoadedEngine merging(kManyContacts);
    const std::string state = merging.saved();
    const engine::Saved saved = engine::Saved::from_json(state).value();

    // The measurements take turns, so that whatever else the machine does falls on all of them.
    std::map<std::string, std::vector<double>> times;
    for (int round = 0; round < kRounds; ++round) {
        times["text_ms"].push_back(many.incoming_text(false));
        times["text_500_contacts_ms"].push_back(few.incoming_text(false));
        times["text_and_save_ms"].push_back(pausing.incoming_text(true));
        times["merge_ms"].push_back(merging.replacing_list(round));
        times["save_ms"].push_back(duration_of<std::milli>(
            [&] { require(saved.to_json().size() == state.size(), "the state changed"); }));
        times["load_ms"].push_back(duration_of<std::milli>(
            [&] { require(engine::Saved::from_json(state).has_value(), "the state did not read"); }));
    }
    return times;
}

void run() {
    const std::map<std::string, std::string_view> goals{
        {"text_ms", "at most 5"}, {"merge_ms", "at most 50"}, {"save_ms", "at most 20"}};

    std::map<std::string, double> figures;
    fmt::print("{:<22}{:>10}{:>10}\n", fmt::format("{} rounds", kRounds), "median", "slowest");
    for (auto& [name, rounds] : measure()) {
        std::ranges::sort(rounds);
        figures[name] = rounds[kRounds / 2];
        fmt::print("{:<22}{:>10.2f}{:>10.2f}   {}\n", name, figures[name], rounds.back(),
                   goals.contains(name) ? goals.at(name) : "");
    }
    figures["contacts_growth"] = figures["text_ms"] / figures["text_500_contacts_ms"];
    fmt::print("{:<22}{:>10.2f}{:>10}   at most 2\n", "contacts_growth", figures["contacts_growth"], "");
    fmt::print("{}\n", json::dump(figures));
}

}  // namespace
}  // namespace quilm::bench

int main() {
    return quilm::bench::run_benchmark("engine", quilm::bench::run);
}
