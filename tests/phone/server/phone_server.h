#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "base/channel.h"
#include "base/result.h"
#include "net/tcp.h"
#include "net/udp.h"
#include "phone/phone.h"

namespace quilm::phone {

// Puts a `Phone` on sockets and on the real clock. The phone lives on a thread of the server's, which also
// makes every socket, so they are all in the network namespace where the server was started.
class PhoneServer {
public:
    using Task = std::function<void(Phone&)>;
    // Called on the phone's thread.
    using Reporter = std::function<void(const Json&)>;

    // A phone without addresses listens on loopback and answers no search. Port 0 is any free one.
    static Result<std::unique_ptr<PhoneServer>> start(Place place, Reporter reporter);
    ~PhoneServer();

    void post(Task task);
    // Returns once the task has run and what it sent has gone out. Not for the phone's own thread.
    void run(const Task& task);
    bool order(const Json& order);

private:
    using Stream = std::shared_ptr<net::TcpStream>;
    using Answerer = std::function<std::optional<Bytes>(ByteView question)>;

    // How the phone can be reached and found.
    struct Ways {
        bool listen = true;
        bool probe = true;
        bool mdns = true;
        bool callback = false;
    };

    PhoneServer(Place place, Reporter reporter);

    void add_orders();
    void add_bluetooth_orders();
    void loop();
    void carry_out_outputs();

    Result<void> open_ways();
    Result<void> listen();
    Result<void> answer_on(std::jthread& worker, IoResult<net::UdpSocket> socket, Answerer answerer);
    void reopen_ways();
    void call_back();

    void adopt(const Stream& stream);
    void drop_stream();

    Channel<std::packaged_task<void()>> tasks_;
    Reporter reporter_;
    Phone phone_;
    Ways ways_;
    bool away_ = false;
    std::optional<net::Endpoint> computer_;  // where it takes calls back
    Millis next_callback_ = 0;
    Stream stream_;
    std::jthread reader_;
    std::jthread acceptor_;
    std::jthread probe_answerer_;
    std::jthread mdns_answerer_;
    std::jthread loop_;
};

}  // namespace quilm::phone
