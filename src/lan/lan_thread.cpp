/*
 * Runs the LAN side on one thread that takes messages from an inbox and changes its state in
 * answer to each. Commands, search results, callers and ended connections all come through that
 * inbox, so the link, the candidates and the search need no lock. A connection found for the
 * paired phone, or one that called in, starts on trial and becomes the link when the engine proves
 * it; one found for an invite or a code becomes the link directly. Frames skip the inbox and go to
 * the event sink straight from the reading thread.
 */
#include "lan/lan_thread.h"

#include <cstdint>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "base/overloaded.h"
#include "lan/callback_listener.h"
#include "lan/candidates.h"
#include "lan/connection.h"
#include "lan/search.h"
#include "os/thread.h"

namespace quilm::lan {
namespace {

namespace command = core::lan_command;
namespace event = core::lan_event;
using Clock = std::chrono::steady_clock;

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

// The connection that the engine speaks to the phone on.
struct Link {
    std::uint64_t number = 0;
    Place place;
    std::unique_ptr<Connection> connection;
};

// What the LAN thread owns, and what it does about each message. It has the link, or a search, or neither;
// and beside the search for the paired phone, the connections on trial that it has reached or that called.
class Transport {
public:
    // The callback runs on the listener's thread, so it asks the door and posts the stream but
    // touches nothing else of the transport.
    Transport(Channel<Message>& inbox, LanThread::EventSink emit)
        : inbox_(inbox), emit_(std::move(emit)), listener_([this](net::TcpStream stream) {
              if (door_.arrive(stream.peer().address)) {
                  inbox_.send(CallbackAccepted{std::move(stream)});
              }
          }) {}

    // A command passes through here twice: once as the LanCommand inside a Message, then as the
    // kind that it holds.
    template <class... Kinds>
    void handle(std::variant<Kinds...> message) {
        std::visit([this](auto& kind) { this->handle(std::move(kind)); }, message);
    }

private:
    // A repeated request for the same phone leaves its search alone; one for another phone
    // replaces it. While there is a link no search starts, though callbacks are noted as wanted
    // for when it ends.
    void handle(command::Find phone) {
        takes_callbacks_ = true;
        if (link_ || finding_ == phone) {
            return;
        }
        // The closure is called on the search thread and shares ownership of the places, rather
        // than reaching them through `this`.
        const auto worth = [places = places_](const Place& place) {
            return places->worth_dialling(place, Clock::now());
        };
        // `finding_` is set only after the start, since `start_search` clears it on its way.
        if (start_search(Search::for_paired_phone(phone, worth))) {
            finding_ = std::move(phone);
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
        if (link_) {
            link_->connection->send(std::move(send.text));
        }
    }

    void handle(command::SendTo send) {
        if (Candidate* candidate = candidates_.find(send.connection)) {
            candidate->connection->send(std::move(send.text));
        }
    }

    void handle(command::Prove proof) {
        // Taken out before the others are cleared, or it would go with them. It keeps its number
        // as the link, so its handlers still report under the right one.
        auto candidate = candidates_.take(proof.connection);
        if (!candidate || link_) {
            emit_(event::Closed{"gone", proof.connection});
            return;
        }
        stop_search();
        candidates_.clear();
        candidate->connection->set_secure(true);
        link_.emplace(Link{candidate->number, candidate->place, std::move(candidate->connection)});
    }

    // Emits no Closed, unlike a trial that ends by itself.
    void handle(command::Dismiss dismissal) {
        if (auto candidate = candidates_.take(dismissal.connection)) {
            places_->failed(candidate->place, Clock::now());
            candidate->close();
        }
    }

    void handle(command::SetSecure setting) {
        if (link_) {
            link_->connection->set_secure(setting.secure);
        }
        if (setting.secure) {
            stop_search();
            candidates_.clear();
        }
    }

    void handle(command::Close) {
        if (link_) {
            end_link("closed by computer");
        }
    }

    // Drops the link without a Closed event, which `handle(command::Close)` does send.
    void handle(command::Stop) {
        takes_callbacks_ = false;
        stop_search();
        candidates_.clear();
        link_.reset();
    }

    void handle(PassDone pass) {
        if (pass.generation != generation_) {
            return;
        }
        std::visit(Overloaded{[this](Found& found) {
                                  if (finding_) {
                                      put_on_trial(std::move(found));
                                  } else if (!link_) {
                                      start_link(std::move(found));
                                  }
                              },
                              [this](auto& report) {
                                  if (!link_) {
                                      emit_(std::move(report));
                                  }
                              }},
                   pass.result);
    }

    void handle(CallbackAccepted caller) {
        const Ipv4 address = caller.stream.peer().address;
        // Done for unwanted callers too, so that each `arrive` that posted a stream is matched by
        // a `let_in`.
        door_.let_in(address);
        if (takes_callbacks_ && !link_) {
            Place place{.peer = {address.to_string()}, .method = method::kCallback};
            put_on_trial({std::move(caller.stream), std::move(place)});
        }
    }

    // The number decides: it may be the link's, a candidate's, or that of a connection already
    // dropped, which is ignored. If 5 was dismissed and the link is 7, a late end of 5 touches
    // nothing.
    void handle(Ended ended) {
        if (link_ && ended.connection == link_->number) {
            end_link(std::move(ended.reason));
        } else if (auto candidate = candidates_.take(ended.connection)) {
            places_->failed(candidate->place, Clock::now());
            candidate->close();
            emit_(event::Closed{std::move(ended.reason), ended.connection});
        }
    }

    bool start_search(Search search) {
        // Comes first because it raises the number that the report then captures. When 4 becomes
        // 5, a result still queued from search 4 no longer matches.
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
        // Assigning an empty jthread asks the old one to stop and joins it, so the LAN thread
        // waits here until the search has returned.
        searcher_ = {};
        finding_.reset();
    }

    // Says nothing to the event log: whoever is at the other end has yet to prove that it is worth a line.
    void put_on_trial(Found found) {
        Candidate candidate{.number = ++connection_number_,
                            .place = std::move(found.place),
                            .address = found.stream.peer().address,
                            .since = Clock::now()};
        const std::uint64_t number = candidate.number;
        // Both handlers run on the reading thread. The end is posted rather than acted on, because
        // dropping the connection joins that very thread.
        Connection::Handlers handlers{.on_frame =
                                          [this, number, heard = candidate.heard](Bytes body) {
                                              *heard = true;
                                              emit_(event::Frame{std::move(body), number});
                                          },
                                      .on_end =
                                          [this, number](std::string reason) {
                                              inbox_.send(Ended{std::move(reason), number});
                                          }};
        candidate.connection = std::make_unique<Connection>(std::move(found.stream), std::move(handlers));
        // Sent before the start, or a first frame could overtake it.
        emit_(connected(candidate.place, number, true));
        if (const auto started = candidate.connection->start(); !started) {
            emit_(event::Closed{"no thread (" + started.error() + ")", number});
            return;
        }
        if (const auto gave_way = candidates_.admit(std::move(candidate))) {
            emit_(event::Closed{"given way", *gave_way});
        }
    }

    void start_link(Found found) {
        const std::uint64_t number = ++connection_number_;
        emit_(event::Note{std::move(found.note)});
        emit_(connected(found.place, number, false));
        Connection::Handlers handlers{.on_frame =
                                          [this, number](Bytes body) {
                                              emit_(event::Frame{std::move(body), number});
                                          },
                                      .on_end =
                                          [this, number](std::string reason) {
                                              inbox_.send(Ended{std::move(reason), number});
                                          }};
        link_.emplace(Link{number, std::move(found.place),
                           std::make_unique<Connection>(std::move(found.stream), std::move(handlers))});
        if (const auto started = link_->connection->start(); !started) {
            link_.reset();
            emit_(event::Closed{"no thread (" + started.error() + ")", number});
        }
    }

    event::Connected connected(const Place& place, std::uint64_t number, bool on_trial) const {
        return {.addr = place.peer.host,
                .method = std::string(place.method),
                .port = place.peer.port,
                .callback_port = listener_.port(),
                .hotspot = place.hotspot,
                .connection = number,
                .on_trial = on_trial};
    }

    void end_link(std::string reason) {
        // Read before the reset, while the connection is still there. A link that ends unsecured
        // counts against its place.
        if (!link_->connection->secure()) {
            places_->failed(link_->place, Clock::now());
        }
        const std::uint64_t number = link_->number;
        // Resetting joins the reading thread, so no frame can follow the Closed below.
        link_.reset();
        emit_(event::Closed{std::move(reason), number});
    }

    Channel<Message>& inbox_;
    const LanThread::EventSink emit_;
    bool takes_callbacks_ = false;  // the paired phone is wanted, rather than a new one or none
    std::shared_ptr<PlacesInReach> places_ = std::make_shared<PlacesInReach>();
    CallersAtTheDoor door_;
    // Shared by trials and links, so that a number tells them all apart; the first is 1.
    std::uint64_t connection_number_ = 0;
    Candidates candidates_{places_};
    std::optional<Link> link_;

    std::uint64_t generation_ = 0;
    std::jthread searcher_;
    std::optional<command::Find> finding_;  // what the searcher looks for, when it is the paired phone

    // Last, so that it is the first to stop: it calls in from a thread of its own.
    CallbackListener listener_;
};

}  // namespace

struct LanThread::State {
    Channel<Message> inbox;
    // Declared after the inbox, so it is joined before the inbox that it reads is destroyed.
    std::jthread thread;
};

LanThread::LanThread() : state_(std::make_unique<State>()) {}

LanThread::~LanThread() {
    // The loop in `spawn` waits on the inbox without a stop token, so closing it is what lets the
    // thread end and be joined.
    state_->inbox.close();
}

Result<std::unique_ptr<LanThread>> LanThread::spawn(EventSink on_event) {
    std::unique_ptr<LanThread> lan(new LanThread());
    auto thread = os::start_thread("quilm-lan", [&inbox = lan->state_->inbox, emit = std::move(on_event)] {
        // Built and destroyed on the LAN thread, so what it owns is torn down there once the loop
        // ends. The inbox reference holds, as the state lives on the heap and does not move with
        // the pointer.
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
