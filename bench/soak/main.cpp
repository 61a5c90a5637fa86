// Drops and restores the link to the phone 200 times, with texts going both ways all along, and calls and
// transfers now and then, some of them cut by the drop. Nothing may be lost or doubled, and nothing may pile
// up: the program's threads, descriptors and memory are counted once it has warmed up, and at the end.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>

#include "app/runtime.h"
#include "base/json.h"
#include "own_network.h"
#include "phone/files/library.h"
#include "sound/private_pulse.h"
#include "support/linux/private_keyring.h"
#include "support/linux/subprocess.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace quilm::bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Two texts a drop stay below the thousand that the program keeps of the phone's list.
constexpr int kDrops = 200;
constexpr int kWarmUp = 20;  // drops before the first count: each way of calling and sending has been used
constexpr const char* kFriend = "+14155550100";
constexpr std::uint64_t kFileSize = 2 * kMiB;

std::ptrdiff_t entries_in(const char* folder) {
    return std::distance(fs::directory_iterator(folder), {});
}

double resident_mb() {
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word && word != "VmRSS:";) {
    }
    double kibibytes = 0;
    status >> kibibytes;
    return kibibytes * kKiB / 1e6;
}

struct Usage {
    std::ptrdiff_t threads = entries_in("/proc/self/task");
    std::ptrdiff_t descriptors = entries_in("/proc/self/fd");
    double mb = resident_mb();
};

// `quilm-phone` in the phone's network, in a process of its own so that only the program is counted here.
// Of its reports it keeps how many of each came, the first of each, and the texts from the computer.
class Phone {
public:
    Phone()
        : program_(
              {QUILM_TWO_NETWORKS, "--phone", QUILM_PHONE, "--address", std::getenv("QUILM_PHONE_ADDRESS")}) {
        reader_ = std::thread([this] {
            while (const auto line = program_.read_line()) {
                take(json::parse(*line).value_or(Json()));
            }
        });
    }

    ~Phone() {
        ::kill(program_.id(), SIGKILL);
        reader_.join();
    }

    // Returns once the phone has carried the order out.
    void order(const Json& order) {
        std::unique_lock lock(mutex_);
        const std::size_t before = counts_["done"];
        program_.write_line(json::dump(order));
        require(changed_.wait_for(lock, test::kPatience, [&] { return counts_["done"] > before; }),
                "the phone did not carry out " + json::dump(order));
        if (const auto error = firsts_.find("error"); error != firsts_.end()) {
            throw std::runtime_error("the phone says " + json::dump(error->second));
        }
    }

    std::size_t count(const std::string& event) {
        const std::lock_guard lock(mutex_);
        return counts_[event];
    }

    void await(const std::string& event, std::size_t more_than) {
        std::unique_lock lock(mutex_);
        require(changed_.wait_for(lock, test::kPatience, [&] { return counts_[event] > more_than; }),
                "the phone did not report " + event);
    }

    Json first(const std::string& event) {
        std::unique_lock lock(mutex_);
        require(changed_.wait_for(lock, test::kPatience, [&] { return firsts_.contains(event); }),
                "the phone did not report " + event);
        return firsts_[event];
    }

    // The ids under which each text from the computer came.
    std::map<std::string, std::set<std::string>> texts() {
        const std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    void take(const Json& report) {
        const std::lock_guard lock(mutex_);
        const std::string event = json::text(report, "ev");
        ++counts_[event];
        firsts_.emplace(event, report);
        const Json& message = json::member(report, "message");
        if (event == "received" && json::text(message, "t") == "send_sms") {
            texts_[json::text(message, "body")].insert(json::text(message, "id"));
        }
        changed_.notify_all();
    }

    test::Subprocess program_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::size_t> counts_;
    std::map<std::string, Json> firsts_;
    std::map<std::string, std::set<std::string>> texts_;
    std::thread reader_;
};

struct Figures {
    int texts_lost = 0;
    int texts_doubled = 0;
    int calls = 0;
    int transfers = 0;
    std::vector<double> relink_ms;
    Usage warm;
    Usage end;
};

class Soak {
public:
    Soak()
        : runtime_(
              app::RuntimeHandle::start(
                  {.config = {.name = "Desk", .os = "Windows", .folder = path_to_utf8(disk_ / "received")},
                   .data_folder = disk_ / "data",
                   .sink = [](const Json&) {}})
                  .value()) {
        phone::write_noise(disk_ / "outgoing.bin", kFileSize, 1);
        phone_.order({{"do", "on_dial"}, {"answer_after", 200}});
        runtime_->command({{"cmd", "pair_text"}, {"text", json::text(phone_.first("ready"), "invite")}});
        serving_ = 0;
        await_link();
    }

    Figures run() {
        for (int drop = 0; drop < kDrops; ++drop) {
            if (drop == kWarmUp) {
                figures_.warm = settled_usage();
            }
            phone_.order(
                {{"do", "text"}, {"from", kFriend}, {"body", fmt::format("from the phone {}", drop)}});
            runtime_->command(
                {{"cmd", "send_sms"}, {"to", kFriend}, {"body", fmt::format("from here {}", drop)}});
            // Of every five rounds one has a call and another a transfer, each way in turn; every other
            // two of them are cut by the drop.
            const int five = drop / 5;
            const bool outgoing = five % 2 == 1;
            const bool cut = five / 2 % 2 == 1;
            if (drop % 5 == 1) {
                call(outgoing, cut);
            } else if (drop % 5 == 3) {
                transfer(outgoing, cut);
            }
            drop_link(drop % 10 == 9);
            if (cut) {
                tidy_up();
            }
        }
        figures_.end = settled_usage();
        count_texts();
        return figures_;
    }

private:
    // The phone leaves, or only hangs up; either way the program has to find it again.
    void drop_link(bool away) {
        const auto began = Clock::now();
        serving_ = phone_.count("serving");
        if (away) {
            phone_.order({{"do", "away"}});
            require(view_becomes("link", [](const Json& link) { return link["phase"] == "searching"; }),
                    "the program did not notice that the phone went away");
            phone_.order({{"do", "back"}});
        } else {
            phone_.order({{"do", "drop_link"}});
        }
        await_link();
        figures_.relink_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
    }

    void await_link() {
        phone_.await("serving", serving_);
        require(view_becomes("link", [](const Json& link) { return link["serving"] == true; }),
                "the program did not link again");
    }

    void call(bool outgoing, bool cut) {
        ++figures_.calls;
        const std::size_t ended = phone_.count("call_ended");
        if (outgoing) {
            runtime_->command({{"cmd", "dial"}, {"to", kFriend}});
        } else {
            phone_.order({{"do", "ring"}, {"num", kFriend}});
            require(call_becomes("ringing"), "the call did not ring");
            runtime_->command({{"cmd", "answer"}});
        }
        require(call_becomes("active"), "the call was not answered: " + json::dump(shown("call")));
        if (!cut) {
            runtime_->command({{"cmd", "hangup"}});
            phone_.await("call_ended", ended);
        }
    }

    void transfer(bool outgoing, bool cut) {
        ++figures_.transfers;
        if (outgoing) {
            const Json file{
                {"path", path_to_utf8(disk_ / "outgoing.bin")}, {"name", "notes.bin"}, {"size", kFileSize}};
            runtime_->command({{"cmd", "files_send"}, {"files", {file}}});
        } else {
            phone_.order({{"do", "offer"}, {"files", {{{"name", "photos.bin"}, {"size", kFileSize}}}}});
            require(view_becomes("files", [](const Json& files) { return !files["offer"].is_null(); }),
                    "the offer did not come");
            runtime_->command({{"cmd", "files_accept"}});
        }
        if (!cut) {
            require(files_end(), "the transfer did not end");
        }
    }

    // Ends what the drop cut short. A question about a transfer that the drop took is only given up after
    // 25 s, so it is called off at once, as the user would.
    void tidy_up() {
        if (!call_over(shown("call"))) {
            runtime_->command({{"cmd", "hangup"}});
        }
        if (json::text(shown("files"), "stage") == "asking") {
            runtime_->command({{"cmd", "files_cancel"}});
        }
        require(view_becomes("call", call_over), "the call did not end");
        require(files_end(), "the transfer did not end: " + json::dump(shown("files")));
        runtime_->command({{"cmd", "files_reset"}});
    }

    static bool call_over(const Json& call) {
        return json::member(call, "id").is_null() || json::text(call, "state") == "ended";
    }

    [[nodiscard]] bool files_end(std::chrono::milliseconds limit = test::kPatience) {
        return view_becomes(
            "files",
            [](const Json& files) {
                const std::string stage = json::text(files, "stage");
                return stage == "idle" || stage == "done" || stage == "failed";
            },
            limit);
    }

    [[nodiscard]] bool call_becomes(const char* state) {
        return view_becomes("call", [state](const Json& call) { return json::text(call, "state") == state; });
    }

    template <class Holds>
    [[nodiscard]] bool view_becomes(const std::string& what, Holds holds,
                                    std::chrono::milliseconds limit = test::kPatience) {
        return test::eventually([&] { return holds(shown(what)); }, limit);
    }

    // The program answers a view at once, unless its thread is busy for longer than a request waits, as when
    // it saves on a slow disk: then it gives null, which for "call" would mean that there is no call.
    Json shown(const std::string& what, const std::string& argument = {}) {
        while (true) {
            const auto asked = Clock::now();
            Json view = runtime_->view(what, argument);
            if (!view.is_null() || Clock::now() - asked < 1s) {
                return view;
            }
        }
    }

    // With the link up and nothing under way. What is on its way out has a moment to go: the least of the
    // counts over two seconds stands.
    Usage settled_usage() {
        require(view_becomes("call", call_over), "a call is still on");
        require(files_end(), "a transfer is still on");
        Usage least;
        for (const auto end = Clock::now() + 2s; Clock::now() < end; std::this_thread::sleep_for(50ms)) {
            const Usage now;
            least = {std::min(least.threads, now.threads), std::min(least.descriptors, now.descriptors),
                     now.mb};
        }
        return least;
    }

    // Every text of the round has had the time to arrive by now, or else it never will.
    void count_texts() {
        const auto texts_here = [this] {
            std::map<std::string, int> counts;
            for (const Json& row : shown("thread", kFriend)) {
                ++counts[json::text(row, "body")];
            }
            return counts;
        };
        const auto all_came = [&] {
            const auto here = texts_here();
            const auto there = phone_.texts();
            for (int drop = 0; drop < kDrops; ++drop) {
                if (!here.contains(fmt::format("from the phone {}", drop)) ||
                    !there.contains(fmt::format("from here {}", drop))) {
                    return false;
                }
            }
            return true;
        };
        std::ignore = test::eventually(all_came, 30s);
        const auto here = texts_here();
        const auto there = phone_.texts();
        // A text sent from here is also counted in its conversation here, where it may not show twice.
        const auto tally = [this](int copies) {
            figures_.texts_lost += copies == 0;
            figures_.texts_doubled += std::max(copies - 1, 0);
        };
        const auto copies_here = [&](const std::string& body) {
            const auto found = here.find(body);
            return found == here.end() ? 0 : found->second;
        };
        for (int drop = 0; drop < kDrops; ++drop) {
            const std::string sent_here = fmt::format("from here {}", drop);
            const auto came_there = there.find(sent_here);
            tally(copies_here(fmt::format("from the phone {}", drop)));
            tally(copies_here(sent_here));
            tally(came_there == there.end() ? 0 : static_cast<int>(came_there->second.size()));
        }
    }

    test::NoKeyring no_keyring_;
    test::PrivatePulse pulse_;
    test::TempFolder disk_;
    Phone phone_;
    std::unique_ptr<app::RuntimeHandle> runtime_;
    std::size_t serving_ = 0;
    Figures figures_;
};

void run() {
    const auto began = Clock::now();
    Figures figures = Soak().run();
    std::ranges::sort(figures.relink_ms);
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();

    fmt::print(
        "{} drops in {:.0f} s, with {} calls and {} transfers; a new link took {:.0f} ms (median), "
        "{:.0f} ms at most\n\n",
        kDrops, seconds, figures.calls, figures.transfers, figures.relink_ms[kDrops / 2],
        figures.relink_ms.back());
    fmt::print("{:<20}{:>10}{:>13}{:>8}\n", "", "threads", "descriptors", "MB");
    for (const auto& [when, usage] :
         {std::pair{"after warming up", figures.warm}, {"at the end", figures.end}}) {
        fmt::print("{:<20}{:>10}{:>13}{:>8.1f}\n", when, usage.threads, usage.descriptors, usage.mb);
    }
    fmt::print("\n");

    std::map<std::string, double> values;
    bool met = true;
    const auto judge = [&](const std::string& name, double value, double most) {
        values[name] = value;
        met = met && value <= most;
        fmt::print("{:<20}{:>10.1f}   at most {}\n", name, value, most);
    };
    judge("texts_lost", figures.texts_lost, 0);
    judge("texts_doubled", figures.texts_doubled, 0);
    judge("threads_growth", static_cast<double>(figures.end.threads - figures.warm.threads), 0);
    judge("descriptors_growth", static_cast<double>(figures.end.descriptors - figures.warm.descriptors), 0);
    judge("rss_growth_mb", figures.end.mb - figures.warm.mb, 20);
    values["relink_ms"] = figures.relink_ms[kDrops / 2];
    fmt::print("{}\n", json::dump(values));
    if (!met) {
        throw std::runtime_error("a figure is beyond its goal");
    }
}

}  // namespace
}  // namespace quilm::bench

int main(int, char** arguments) {
    return quilm::bench::in_own_network("soak", arguments, quilm::bench::run);
}
