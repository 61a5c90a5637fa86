/*
 * Runs a phone on one thread that takes tasks from a queue and ticks the phone about every 10 ms.
 * The threads that accept, read and listen for questions touch the phone only by posting tasks, so
 * it and the server's own fields need no locks. After each task or tick the phone's outputs are
 * carried out: text goes to the TCP stream or, when there is none, to the reporter as a Bluetooth
 * value.
 */
#include "phone/server/phone_server.h"

#include <chrono>
#include <utility>

#include "base/overloaded.h"
#include "lan/frames.h"
#include "lan/lookup.h"
#include "phone/presence.h"

namespace quilm::phone {
namespace {

using namespace std::chrono_literals;

constexpr auto kTickInterval = 10ms;
constexpr auto kWriteLimit = 30s;
constexpr auto kDialLimit = 1s;
constexpr Millis kCallbackInterval = kSecond;
constexpr std::int64_t kUsualValueSize = 182;

// A failed read and an orderly end both come out as nothing, which ends the reader's loop.
std::optional<Bytes> next_frame(net::TcpStream& stream, const std::stop_token& stop) {
    return lan::read_frame(stream, [] { return lan::kMaxSecureFrame; }, {net::kNoLimit, stop})
        .value_or(std::nullopt);
}

}  // namespace

Result<std::unique_ptr<PhoneServer>> PhoneServer::start(Place place, Reporter reporter) {
    std::unique_ptr<PhoneServer> server(new PhoneServer(std::move(place), std::move(reporter)));
    Result<void> opened;
    // Opened on the phone's thread, where later reopenings happen too. run() waits, so the
    // reference to the local result stays valid.
    server->run([&](Phone&) { opened = server->open_ways(); });
    if (!opened) {
        return fail(opened.error());
    }
    return server;
}

PhoneServer::PhoneServer(Place place, Reporter reporter)
    : reporter_(std::move(reporter)), phone_(core::system_random(), unix_now(), std::move(place)) {
    Bus& bus = phone_.bus();
    bus.messages.on("ready", [this](const Json& ready) {
        // The message gives only a port; the address is that of the current peer. Over Bluetooth
        // there is no stream, and nothing is remembered.
        if (const auto port = json::find_uint(ready, "cb"); port && stream_) {
            computer_ = {stream_->peer().address, static_cast<std::uint16_t>(*port)};
        }
    });
    // The first call back waits a full interval after the link has gone down.
    bus.link_down.add([this, &bus] { next_callback_ = bus.now + kCallbackInterval; });
    bus.tick.add([this, &bus] {
        if (ways_.callback && bus.now >= next_callback_) {
            call_back();
        }
    });
    add_orders();
    add_bluetooth_orders();
    // Started last, so that the loop finds every handler in place.
    loop_ = std::jthread([this] { loop(); });
}

PhoneServer::~PhoneServer() {
    // Closing the queue lets loop() end once it is drained. The thread members are then joined in
    // reverse order of declaration, loop_ first, while all that its tasks use still exists; tasks_
    // goes last, since the workers may still post to it.
    tasks_.close();
}

void PhoneServer::post(Task task) {
    // Nobody waits for this task. An exception stays in the packaged_task, whose future is not
    // taken, and so does not end the loop.
    tasks_.send(std::packaged_task<void()>([this, task = std::move(task)] { task(phone_); }));
}

void PhoneServer::run(const Task& task) {
    std::packaged_task<void()> whole([&] {
        task(phone_);
        // Done inside the task and not left to loop(), because the future is ready as soon as the
        // task ends and the caller counts on the outputs having gone out.
        carry_out_outputs();
    });
    auto done = whole.get_future();
    // Once the queue is closed the task is not sent, and waiting for it would be wrong; order()
    // then returns false.
    if (tasks_.send(std::move(whole))) {
        done.get();
    }
}

bool PhoneServer::order(const Json& order) {
    bool known = false;
    run([&](Phone& phone) { known = phone.order(order); });
    return known;
}

void PhoneServer::add_orders() {
    Table& orders = phone_.bus().orders;
    orders.on("ways", [this](const Json& order) {
        // A member that the order leaves out keeps its present value: {"mdns": false} switches off
        // that one way only.
        ways_ = {.listen = order.value("listen", ways_.listen),
                 .probe = order.value("probe", ways_.probe),
                 .mdns = order.value("mdns", ways_.mdns),
                 .callback = order.value("callback", ways_.callback)};
        Place& place = phone_.place();
        place.port = order.value("port", place.port);
        place.hotspot = order.value("hotspot", place.hotspot);
        reopen_ways();
    });
    // away_ is set first, so that reopening closes every way and no new connection is adopted
    // after the hang-up.
    orders.on("away", [this](const Json&) {
        away_ = true;
        reopen_ways();
        phone_.link().hang_up();
    });
    orders.on("back", [this](const Json&) {
        away_ = false;
        reopen_ways();
    });
    orders.on("call_back", [this](const Json&) { call_back(); });
}

void PhoneServer::add_bluetooth_orders() {
    Bus& bus = phone_.bus();
    Link& link = phone_.link();
    const auto value = [](const Json& order) { return from_hex(json::text(order, "hex")).value_or(Bytes{}); };
    bus.orders.on("ble_advert", [this, &bus](const Json&) {
        const auto advert = phone_.pairing().advert_value();
        bus.report("ble_advert", {{"hex", advert ? to_hex(*advert) : ""}});
    });
    bus.orders.on("ble_up", [this, &link](const Json& order) {
        // Must come first: carry_out_outputs() takes the absence of a stream to mean Bluetooth.
        drop_stream();
        link.open_bluetooth(static_cast<std::size_t>(json::integer(order, "size", kUsualValueSize)));
    });
    // Values can still arrive after the phone has moved to another link; the check keeps them from
    // reaching that one.
    const auto while_on_bluetooth = [&](const char* name, const std::function<void(const Json&)>& handler) {
        bus.orders.on(name, [&link, handler](const Json& order) {
            if (link.on_bluetooth()) {
                handler(order);
            }
        });
    };
    while_on_bluetooth("ble_down", [&link](const Json&) { link.closed(); });
    while_on_bluetooth("ble_control",
                       [&link, value](const Json& order) { link.receive(text_of(value(order))); });
    while_on_bluetooth("ble_audio",
                       [&link, value](const Json& order) { link.receive_datagram(value(order)); });
}

void PhoneServer::loop() {
    auto next_tick = std::chrono::steady_clock::now();
    while (!tasks_.drained()) {
        // Waits for a task no longer than until the next tick is due.
        if (auto task = tasks_.receive_until(next_tick)) {
            phone_.set_time(unix_now());
            (*task)();
            carry_out_outputs();
        }
        if (const auto now = std::chrono::steady_clock::now(); now >= next_tick) {
            // Counted from now and not from the time that was due, so a task that takes 50 ms is
            // followed by one late tick and not by five in a row.
            next_tick = now + kTickInterval;
            phone_.tick(unix_now());
            carry_out_outputs();
        }
    }
}

// Without a TCP connection the link is a Bluetooth one, whose values leave as reports.
void PhoneServer::carry_out_outputs() {
    const Overloaded carry_out{
        [this](const output::Text& out) {
            if (!stream_) {
                reporter_({{"ev", "ble_control"}, {"hex", to_hex(bytes_of(out.text))}});
            } else if (!lan::write_frame(*stream_, bytes_of(out.text), {kWriteLimit})) {
                // Only shuts the stream down. The reader then sees the end and posts the task that
                // drops the stream and tells the link.
                stream_->shutdown();
            }
        },
        [this](const output::Audio& out) {
            reporter_({{"ev", "ble_audio"}, {"hex", to_hex(out.sealed)}});
        },
        [this](const output::HangUp&) {
            if (stream_) {
                drop_stream();
            } else {
                reporter_({{"ev", "ble_hang_up"}});
            }
        },
        [this](const output::Report& out) { reporter_(out.event); },
    };
    for (const Output& out : phone_.take_outputs()) {
        std::visit(carry_out, out);
    }
}

Result<void> PhoneServer::open_ways() {
    // Assigning an empty jthread stops and joins the old worker, which frees its port before it is
    // bound again. The workers only post and never wait for the phone's thread, so joining them
    // here cannot lock up.
    acceptor_ = {};
    probe_answerer_ = {};
    mdns_answerer_ = {};
    const bool findable = !away_ && !phone_.place().addresses.empty();
    Result<void> opened;
    if (ways_.listen && !away_) {
        opened = listen();
    }
    // The first way that fails leaves those after it closed, and its error is the one returned.
    if (opened && ways_.probe && findable) {
        opened = answer_on(
            probe_answerer_, net::UdpSocket::bind({.port = lan::kProbePort}), [this](ByteView probe) {
                const auto key = phone_.pairing().advert_key();
                return key ? presence::answer_probe(probe, *key, phone_.place()) : std::nullopt;
            });
    }
    if (opened && ways_.mdns && findable) {
        opened = answer_on(mdns_answerer_, net::UdpSocket::join(lan::kMdnsGroup), [this](ByteView query) {
            return presence::answer_mdns(query, phone_.place(), phone_.pairing().advert_value(),
                                         phone_.code_screen().open());
        });
    }
    return opened;
}

void PhoneServer::reopen_ways() {
    if (const auto opened = open_ways(); !opened) {
        phone_.bus().report("error", {{"why", opened.error()}});
    }
}

Result<void> PhoneServer::listen() {
    Place& place = phone_.place();
    auto bound = net::TcpListener::bind({place.addresses.empty() ? net::kLoopback : Ipv4{}, place.port});
    if (!bound) {
        return fail("port " + std::to_string(place.port) + " cannot be bound");
    }
    // Port 0 is replaced by the number that was bound, so that reopening takes the same port again
    // and presence answers name it.
    place.port = bound->port();
    phone_.bus().report("listening", {{"port", place.port}});
    acceptor_ = std::jthread([this, listener = std::move(*bound)](const std::stop_token& stop) mutable {
        while (!stop.stop_requested()) {
            if (auto accepted = listener.accept({net::kNoLimit, stop})) {
                // Task is a std::function and needs a callable that can be copied, hence the
                // shared_ptr around the stream.
                post([this, stream = std::make_shared<net::TcpStream>(std::move(*accepted))](Phone&) {
                    adopt(stream);
                });
            }
        }
    });
    return {};
}

Result<void> PhoneServer::answer_on(std::jthread& worker, IoResult<net::UdpSocket> socket,
                                    Answerer answerer) {
    if (!socket) {
        return fail("a port for being found cannot be bound");
    }
    // The worker alone owns the socket, so that its port is free the moment the worker has stopped.
    worker = std::jthread([this, owned = std::make_shared<net::UdpSocket>(std::move(*socket)),
                           answerer = std::move(answerer)](const std::stop_token& stop) {
        Bytes buffer(2 * kKiB);
        while (!stop.stop_requested()) {
            if (const auto got = owned->receive(buffer, {net::kNoLimit, stop})) {
                // The task holds only a weak pointer, since a question waiting in the queue must
                // not keep the port bound. If the way has been closed meanwhile, the lock fails
                // and no answer goes out.
                post([way = std::weak_ptr(owned), answerer, question = to_bytes(got->bytes),
                      asker = got->sender](Phone&) {
                    const auto answer = answerer(question);
                    if (const auto open = way.lock(); open && answer) {
                        std::ignore = open->send_to(*answer, asker);
                    }
                });
            }
        }
    });
    return {};
}

void PhoneServer::call_back() {
    if (!computer_ || away_ || phone_.link().up()) {
        return;
    }
    // Set before dialling, so that failed attempts are spaced as well. The dial holds up the
    // phone's thread, for which kDialLimit sets the bound.
    next_callback_ = phone_.bus().now + kCallbackInterval;
    if (auto dialled = net::TcpStream::connect(*computer_, {kDialLimit})) {
        adopt(std::make_shared<net::TcpStream>(std::move(*dialled)));
    }
}

// The newest connection wins: the computer has given up the one before.
void PhoneServer::adopt(const Stream& stream) {
    if (away_) {
        return;
    }
    // The hang-up and whatever else is queued must be carried out while stream_ is still the old
    // one; otherwise they would hit the new connection.
    phone_.link().hang_up();
    carry_out_outputs();
    stream_ = stream;
    phone_.link().open_lan();
    reader_ = std::jthread([this, stream](const std::stop_token& stop) {
        while (auto frame = next_frame(*stream, stop)) {
            post([this, stream, body = std::move(*frame)](Phone& phone) {
                // Frames from an earlier reader may still be queued when stream_ changes;
                // comparing the pointers discards them.
                if (stream == stream_) {
                    phone.link().receive(text_of(body));
                }
            });
        }
        post([this, stream](Phone& phone) {
            // The end of a replaced stream must not close the link that now runs over its
            // successor.
            if (stream == stream_) {
                drop_stream();
                phone.link().closed();
            }
        });
    });
}

void PhoneServer::drop_stream() {
    // The shutdown and the stop request both end a blocked read, after which the assignment below
    // joins the reader. On the reader's own thread that would be waiting for itself.
    if (const Stream dropped = std::exchange(stream_, nullptr)) {
        dropped->shutdown();
    }
    reader_ = {};
}

}  // namespace quilm::phone
