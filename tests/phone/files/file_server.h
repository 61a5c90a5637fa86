#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/ft/ft_conn.h"
#include "base/json.h"
#include "net/tcp.h"
#include "phone/files/inbox.h"
#include "phone/files/shelf.h"

namespace quilm::phone {

// A way for the file server to misbehave, on the next requests that it matches.
struct FileFault {
    enum class Kind {
        Answer,     // says `answer`, and nothing more
        Cut,        // drops the connection: halfway through a segment, or in place of an answer
        Stall,      // falls silent at the same points, until the computer hangs up
        WrongHash,  // the last three are for "get"
        Short,      // sends, and hashes, half the segment
        Long,       // sends, and hashes, bytes beyond the segment
    };

    Json match;  // members that the request must have, as in {"op": "get", "off": 0}
    Kind kind = Kind::Cut;
    int times = 1;
    Json answer;
};

// The phone's end of the file channel, on a real socket. Any thread may use it.
class FileServer {
public:
    // The hello does not say how long its id is, so all of the phone's have one length.
    static constexpr std::size_t kIdLength = 16;

    struct Session {
        core::SymmetricKey key;
        core::CipherKind cipher = core::CipherKind::Aes256Gcm;
        std::vector<std::string> offer;  // ids on the shelf
    };

    // Throws when it cannot listen on `address`.
    FileServer(Ipv4 address, fs::path inbox, Inbox::OnReceived on_received);

    static std::string new_id();

    // Gives all that the computer needs to connect.
    engine::FtTarget open_session(const std::string& id, core::CipherKind cipher,
                                  std::vector<std::string> offer = {});
    void close_session(const std::string& id);

    Shelf& shelf() { return shelf_; }
    void add_fault(FileFault fault);

    // While paused, every request is refused with "paused".
    void set_paused(bool paused) { paused_ = paused; }
    // The kinds whose lists are refused with "perm".
    void set_forbidden(std::set<std::string> kinds);

    // The requests so far that have the members of `match`.
    std::vector<Json> requests(const Json& match) const;
    int connections_accepted() const { return accepted_; }
    int connections_open() const { return open_; }
    int connections_stalled() const { return stalled_; }

private:
    class Exchange;

    void accept_all(const std::stop_token& stop);
    void serve(net::TcpStream stream, const std::stop_token& stop);
    std::optional<Session> find_session(const std::string& id) const;
    std::optional<FileFault> admit(const Json& request);

    const Ipv4 address_;
    net::TcpListener listener_;
    Shelf shelf_;
    Inbox inbox_;

    mutable std::mutex mutex_;
    std::map<std::string, Session> sessions_;
    std::vector<FileFault> faults_;
    std::set<std::string> forbidden_;
    std::vector<Json> requests_;

    std::atomic<bool> paused_ = false;
    std::atomic<int> accepted_ = 0;
    std::atomic<int> open_ = 0;
    std::atomic<int> stalled_ = 0;

    std::jthread acceptor_;
};

}  // namespace quilm::phone
