#include "lan/lan_thread.h"

#include <cstdint>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "base/overloaded.h"
#include "lan/callback_listener.h"
#include "lan/callers_on_hold.h"
#include "lan/connection.h"
#include "lan/recent_drops.h"
#include "lan/search.h"
#include "os/thread.h"

namespace quilm::lan {
namespace {

namespace command = core::lan_command;
namespace event = core::lan_event;
using Clock = std::chrono::steady_clock;

// A caller holds handles while it waits for its turn, so none is queued behind a backlog this long.
constexpr std::size_t kMaxBacklog = 16;

// A worker may have posted just before it was replaced: the number tells whose message it is.
struct PassDone {
    LanFindResult result;
    std::uint64_t generation;
};

struct Ended {
    std::string reason;
    std::uint64_t connection;
};

struct CallbackAccepted {
    net::TcpStream stream;
};

using Message = std::variant<core::LanCommand, PassDone, Ended, CallbackAccepted>;

// What the LAN thread owns, and what it does about each message. At any time it has a search worker or a
// connection, or neither, or both while a caller is on trial: anyone can call back, so the search goes on
// until the caller has proved to be the phone.
class Transport {
public:
    Transport(Channel<Message>& inbox, LanThread::EventSink emit)
        : inbox_(inbox), emit_(std::move(emit)), listener_([&inbox](net::TcpStream stream) {
              if (inbox.size() < kMaxBacklog) {
                  inbox.send(CallbackAccepted{std::move(stream)});
              }
          }) {}

    template <class... Kinds>
    void handle(std::variant<Kinds...> message) {
        std::visit([this](auto& kind) { this->handle(std::move(kind)); }, message);
    }

private:
    void handle(command::Find phone) {
        takes_callbacks_ = true;
        // The engine asks again once it has heard that the caller is gone, and not before.
        if (waiting_) {
            start_connection(*std::exchange(waiting_, std::nullopt));
            return;
        }
        std::vector<core::LanPeer> avoid = recent_drops_.to_avoid(Clock::now());
        if ((connection_ && !on_trial()) || (finding_ == phone && avoiding_ == avoid)) {
            return;
        }
        if (start_search(Search::for_paired_phone(phone, avoid))) {
            finding_ = std::move(phone);
            avoiding_ = std::move(avoid);
        }
    }

    void handle(command::PairAt invite) {
        handle(command::Stop{});
        start_search(Search::for_invite(std::move(invite)));
    }

    void handle(command::AskCode order) {
        handle(command::Stop{});
        start_search(Search::for_code(std::move(order)));
    }

    void handle(command::Send send) {
        if (connection_) {
            connection_->send(std::move(send.text));
        }
    }

    void handle(command::SendTo) {}
    void handle(command::Prove) {}
    void handle(command::Dismiss) {}

    void handle(command::SetSecure setting) {
        if (connection_) {
            connection_->set_secure(setting.secure);
        }
        if (setting.secure) {
            stop_search();
        }
    }

    void handle(command::Close) {
        if (connection_) {
            end_connection("closed by computer");
        }
    }

    void handle(command::Stop) {
        takes_callbacks_ = false;
        stop_search();
        waiting_.reset();
        connection_.reset();
    }

    void handle(PassDone pass) {
        if (pass.generation == generation_) {
            std::visit(Overloaded{[this](Found& found) { take(std::move(found)); },
                                  [this](auto& report) {
                                      if (!connection_) {
                                          emit_(std::move(report));
                                      }
                                  }},
                       pass.result);
        }
    }

    void handle(CallbackAccepted caller) {
        const Ipv4 address = caller.stream.peer().address;
        if (takes_callbacks_ && !connection_ && !waiting_ && !on_hold_.holds(address, Clock::now())) {
            Place phone{.peer = {address.to_string()}, .method = method::kCallback};
            start_connection({std::move(caller.stream), std::move(phone)});
        }
    }

    void handle(Ended ended) {
        if (connection_ && ended.connection == connection_number_) {
            end_connection(std::move(ended.reason));
        }
    }

    // A phone found while a caller is on trial has the link as soon as the engine knows the caller is gone.
    // Were it to have it at once, a word meant for the caller could reach it instead.
    void take(Found found) {
        stop_search();
        if (!connection_) {
            start_connection(std::move(found));
        } else if (on_trial()) {
            waiting_.emplace(std::move(found));
            end_connection("given up for a phone that was found");
        }
    }

    bool start_search(Search search) {
        stop_search();
        const auto report = [&inbox = inbox_, generation = generation_](LanFindResult result) {
            inbox.send(PassDone{std::move(result), generation});
        };
        const std::string name = search.thread_name;
        auto thread = os::start_thread(name, std::bind_front(&Search::run, std::move(search), report));
        if (thread) {
            searcher_ = std::move(*thread);
        }
        return thread.has_value();
    }

    void stop_search() {
        ++generation_;
        searcher_ = {};
        finding_.reset();
    }

    bool on_trial() const {
        return connection_ && reached_.method == method::kCallback && !connection_->secure();
    }

    void start_connection(Found found) {
        reached_ = std::move(found.place);
        emit_(event::Note{std::move(found.note)});
        emit_(event::Connected{.addr = reached_.peer.host,
                               .method = std::string(reached_.method),
                               .port = reached_.peer.port,
                               .callback_port = listener_.port(),
                               .hotspot = reached_.hotspot});
        const std::uint64_t number = ++connection_number_;
        Connection::Handlers handlers{
            .on_frame = [this](Bytes body) { emit_(event::Frame{std::move(body)}); },
            .on_end =
                [this, number](std::string reason) {
                    inbox_.send(Ended{std::move(reason), number});
                }};
        connection_.emplace(std::move(found.stream), std::move(handlers));
        if (const auto started = connection_->start(); !started) {
            connection_.reset();
            emit_(event::Closed{"no thread (" + started.error() + ")"});
        }
    }

    void end_connection(std::string reason) {
        if (!connection_->secure()) {
            note_failure();
        }
        connection_.reset();
        emit_(event::Closed{std::move(reason)});
    }

    void note_failure() {
        const auto now = Clock::now();
        if (reached_.method == method::kCallback) {
            on_hold_.note_failure(Ipv4::parse(reached_.peer.host).value_or(Ipv4{}), now);
        } else if (reached_.method == method::kLast || reached_.method == method::kGateway ||
                   reached_.method == method::kMdns) {
            recent_drops_.note(reached_.peer, now);
        }
    }

    Channel<Message>& inbox_;
    const LanThread::EventSink emit_;
    CallbackListener listener_;
    bool takes_callbacks_ = false;  // the paired phone is wanted, rather than a new one or none
    RecentDrops recent_drops_;
    CallersOnHold on_hold_;

    std::uint64_t generation_ = 0;
    std::jthread searcher_;
    // What the searcher looks for, when it is the paired phone, and where it does not.
    std::optional<command::Find> finding_;
    std::vector<core::LanPeer> avoiding_;

    std::uint64_t connection_number_ = 0;
    Place reached_;
    std::optional<Connection> connection_;
    std::optional<Found> waiting_;  // found while a caller was on trial
};

}  // namespace

struct LanThread::State {
    Channel<Message> inbox;
    std::jthread thread;
};

LanThread::LanThread() : state_(std::make_unique<State>()) {}

LanThread::~LanThread() {
    state_->inbox.close();
}

Result<std::unique_ptr<LanThread>> LanThread::spawn(EventSink on_event) {
    std::unique_ptr<LanThread> lan(new LanThread());
    auto thread = os::start_thread("quilm-lan", [&inbox = lan->state_->inbox, emit = std::move(on_event)] {
        Transport transport(inbox, emit);
        while (auto message = inbox.receive()) {
            transport.handle(std::move(*message));
        }
    });
    if (!thread) {
        return fail("the LAN thread: " + thread.error());
    }
    lan->state_->thread = std::move(*thread);
    return lan;
}

void LanThread::post(core::LanCommand command) {
    state_->inbox.send(std::move(command));
}

}  // namespace quilm::lan
