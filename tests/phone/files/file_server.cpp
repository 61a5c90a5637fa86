/*
 * Serves files to the computer over TCP and misbehaves on order. One thread accepts connections
 * and starts another for each, where serve reads the hello, finds its session, checks the proof
 * and then answers requests one after another. Every request passes through admit, which notes it
 * and picks what goes wrong, and an Exchange carries out the answer. Sessions, faults and noted
 * requests are shared between threads under the mutex.
 */
#include "phone/files/file_server.h"

#include <algorithm>
#include <utility>

#include "core/crypto.h"
#include "core/random.h"
#include "os/thread_group.h"
#include "phone/file_channel.h"

namespace quilm::phone {
namespace {

using app::FtConn;
using Fault = FileFault::Kind;

// The hello's magic takes up the first four bytes, ahead of the session id.
constexpr std::size_t kIdOffset = 4;
constexpr std::uint64_t kChunkSize = 512 * kKiB;
constexpr std::size_t kThumbChunkSize = 4 * kKiB;

// An empty match fits every request; {"op": "get"} fits each get, whatever else it holds.
bool has_members(const Json& request, const Json& members) {
    return std::ranges::all_of(members.items(), [&](const auto& member) {
        return json::member(request, member.key()) == member.value();
    });
}

// Shaped as a fault, so that run sends it the same way as an ordered answer.
FileFault refusal(std::string_view word) {
    return {.kind = Fault::Answer, .answer = {{"err", word}}};
}

}  // namespace

// One request and all that belongs to its answer. Each step says whether the connection goes on.
class FileServer::Exchange {
public:
    Exchange(FileServer& server, const Session& session, FtConn& conn, Json request)
        : server_(server),
          session_(session),
          conn_(conn),
          request_(std::move(request)),
          fault_(server.admit(request_)) {}

    bool run() {
        const std::string op = json::text(request_, "op");
        if (suffers(Fault::Answer)) {
            return say(fault_->answer);
        }
        // These two come before the break below because they break off by themselves, halfway
        // through the data.
        if (op == "get" || op == "put") {
            return op == "get" ? get() : put();
        }
        if (breaks()) {
            return break_off();
        }
        if (op == "list" || op == "thumb") {
            return op == "list" ? list() : thumb();
        }
        // Also where an unknown op ends up, as "bad".
        return op == "done" && server_.inbox_.finish(json::text(request_, "f")) ? agree() : refuse("bad");
    }

private:
    bool suffers(Fault kind) const { return fault_ && fault_->kind == kind; }
    bool breaks() const { return suffers(Fault::Cut) || suffers(Fault::Stall); }
    std::uint64_t number(std::string_view key) const { return json::find_uint(request_, key).value_or(0); }

    bool say(const Json& answer) { return conn_.send_json(answer).has_value(); }
    bool agree() { return say({{"ok", true}}); }
    bool refuse(std::string_view word) { return say({{"err", word}}); }

    bool break_off() {
        if (suffers(Fault::Stall)) {
            ++server_.stalled_;
            // Reads and drops frames until reading fails, so the connection stays open without an
            // answer while stalled_ counts it.
            while (conn_.read_frame()) {
            }
            --server_.stalled_;
        }
        return false;
    }

    bool list() {
        const std::string kind = json::text(request_, "kind");
        // An offer lists what this session was opened with, while other kinds are paged from the
        // shelf.
        return say(kind == "offer" ? server_.shelf_.list(session_.offer, number("n"))
                                   : server_.shelf_.page(kind, number("before"), number("n")));
    }

    bool thumb() {
        const auto file = server_.shelf_.find(json::text(request_, "id"));
        if (!file || file->thumb.empty()) {
            return refuse("missing");
        }
        bool sent = say({{"size", file->thumb.size()}});
        for (ByteView rest = file->thumb; sent && !rest.empty();) {
            // A thumbnail of 10 KiB goes out as frames of 4, 4 and 2 KiB.
            const ByteView chunk = rest.first(std::min(rest.size(), kThumbChunkSize));
            sent = conn_.write_frame(FtConn::kData, chunk).has_value();
            rest = rest.subspan(chunk.size());
        }
        return sent;
    }

    bool get() {
        const auto file = server_.shelf_.find(json::text(request_, "id"));
        // An unknown id gives an empty path, which does not open, so both cases end as "missing".
        const auto content = os::File::open_to_read(file ? file->content : fs::path());
        if (!content) {
            return refuse("missing");
        }
        const std::uint64_t size = content->length().value();
        const std::uint64_t offset = number("off");
        // An offset equal to the size is allowed and gives an empty segment. The check also keeps
        // the subtraction below from wrapping.
        if (offset > size) {
            return refuse("bad");
        }
        // With a size of 1000, an offset of 900 and a length of 500, 100 bytes remain to send.
        const std::uint64_t length = std::min(json::find_uint(request_, "len").value_or(size), size - offset);
        return say(file->listed_size < 0 ? Json::object() : Json{{"size", size}}) &&
               send_segment(*content, offset, breaks() || suffers(Fault::Short) ? length / 2 : length);
    }

    bool send_segment(const os::File& content, std::uint64_t offset, std::uint64_t length) {
        core::Sha256 digest;
        // Reading a chunk also hashes it and moves offset on, which is what brings the loop below
        // to its end.
        const FtConn::Fill read_chunk = [&](MutableByteView chunk) {
            const bool read = content.read_at(offset, chunk).has_value();
            digest.update(chunk);
            offset += chunk.size();
            return read ? app::FtResult<void>() : app::ft::failed("unreadable");
        };
        // The end is fixed before the first read because offset moves. A segment of 1280 KiB takes
        // frames of 512, 512 and 256 KiB.
        for (const std::uint64_t end = offset + length; offset < end;) {
            if (!conn_.write_frame(FtConn::kData, std::min(kChunkSize, end - offset), read_chunk)) {
                return false;
            }
        }
        const ByteView stray = bytes_of("bytes that are no part of the file");
        if (suffers(Fault::Long) && !conn_.write_frame(FtConn::kData, stray)) {
            return false;
        }
        // For a long answer the digest covers the stray bytes that were sent, so the length alone
        // gives it away. For a wrong hash they are hashed without having been sent.
        if (suffers(Fault::Long) || suffers(Fault::WrongHash)) {
            digest.update(stray);
        }
        return breaks() ? break_off() : say({{"sha", to_hex(digest.digest())}});
    }

    bool put() {
        auto part = server_.inbox_.begin_segment(request_);
        // The computer gets its "ok" before it sends data, so a lack of space is told up front.
        return part ? agree() && take_segment(*part) : refuse("space");
    }

    bool take_segment(os::File& part) {
        core::Sha256 digest;
        std::uint64_t received = 0;
        // Without a break, the loop runs until the closing JSON frame or a failure. With one, a
        // segment of 1000 bytes is dropped once 500 or more have come.
        while (!breaks() || received < number("len") / 2) {
            const auto record = conn_.read_frame();
            if (record && record->type == FtConn::kJson) {
                const Json end = app::ft::parse_record(record->payload).value_or(Json());
                // Both the count and the digest must fit before the inbox hears that the segment
                // is complete. After "bad" the connection can still take another request.
                if (received != number("len") || json::text(end, "sha") != to_hex(digest.digest())) {
                    return refuse("bad");
                }
                server_.inbox_.end_segment(request_);
                return agree();
            }
            // Data lands at the segment's own offset in the part. A failed read or write ends the
            // connection without an answer.
            if (!record || !part.write_at(number("off") + received, record->payload)) {
                return false;
            }
            digest.update(record->payload);
            received += record->payload.size();
        }
        return break_off();
    }

    FileServer& server_;
    const Session& session_;
    FtConn& conn_;
    // Has to be declared before fault_, whose initialiser passes it to admit.
    const Json request_;
    const std::optional<FileFault> fault_;
};

// The accepting thread starts while the object is still being built, so the members it uses have
// to be declared before acceptor_.
FileServer::FileServer(Ipv4 address, fs::path inbox, Inbox::OnReceived on_received)
    : address_(address),
      listener_(net::TcpListener::bind({address}).value()),
      inbox_(std::move(inbox), std::move(on_received)),
      acceptor_([this](const std::stop_token& stop) { accept_all(stop); }) {}

// Each byte becomes two hex digits, so half as many bytes give the length that serve expects in a
// hello.
std::string FileServer::new_id() {
    return to_hex(core::system_random().bytes(kIdLength / 2));
}

// Every session gets a fresh key. Opening one under an id in use replaces it.
engine::FtTarget FileServer::open_session(const std::string& id, core::CipherKind cipher,
                                          std::vector<std::string> offer) {
    const core::SymmetricKey key(core::system_random().array<core::kKeySize>());
    const std::lock_guard lock(mutex_);
    sessions_[id] = {key, cipher, std::move(offer)};
    return {{address_}, id, key, cipher, listener_.port()};
}

// Connections that already found the session hold a copy and go on; new ones are turned away.
void FileServer::close_session(const std::string& id) {
    const std::lock_guard lock(mutex_);
    sessions_.erase(id);
}

void FileServer::add_fault(FileFault fault) {
    const std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

void FileServer::set_forbidden(std::set<std::string> kinds) {
    const std::lock_guard lock(mutex_);
    forbidden_ = std::move(kinds);
}

// Gives copies, so the caller can look through them while further requests come in.
std::vector<Json> FileServer::requests(const Json& match) const {
    const std::lock_guard lock(mutex_);
    std::vector<Json> matching;
    std::ranges::copy_if(requests_, std::back_inserter(matching),
                         [&](const Json& request) { return has_members(request, match); });
    return matching;
}

void FileServer::accept_all(const std::stop_token& stop) {
    os::ThreadGroup connections;
    while (!stop.stop_requested()) {
        if (auto stream = listener_.accept({net::kNoLimit, stop})) {
            ++accepted_;
            // The stream moves into the thread that serves it. If no thread starts, the connection
            // is given up.
            std::ignore = connections.start("phone-files", [this, stop, own = std::move(*stream)]() mutable {
                ++open_;
                serve(std::move(own), stop);
                --open_;
            });
        }
    }
}

void FileServer::serve(net::TcpStream stream, const std::stop_token& stop) {
    const net::Wait wait{net::kNoLimit, stop};
    ByteArray<kIdOffset + kIdLength + sizeof(core::FtSalt)> hello{};
    if (!stream.read_exact(hello, wait)) {
        return;
    }
    const ByteView id = ByteView(hello).subspan(kIdOffset, kIdLength);
    // The id is looked up before the hello is checked, since the check needs the session's cipher
    // and key.
    const auto session = find_session(std::string(text_of(id)));
    if (!session) {
        return;
    }
    auto channel =
        FileChannel::accept(session->key.view(), id, hello, session->cipher, core::system_random());
    core::Sha256Digest proof{};
    // The header goes out first because the computer needs the phone's salt for its proof. A wrong
    // proof closes the connection without a word.
    if (!channel || !stream.write_all(channel->header, wait) || !stream.read_exact(proof, wait) ||
        proof != channel->client_proof) {
        return;
    }
    // Both ciphers have the same type, so swapping them would still compile.
    FtConn conn(std::move(stream), std::move(channel->to_computer), std::move(channel->from_computer), wait);
    // Each request is finished before the next is read; a step that returns false ends the
    // connection.
    for (auto request = conn.read_reply(); request && Exchange(*this, *session, conn, *request).run();) {
        request = conn.read_reply();
    }
}

std::optional<FileServer::Session> FileServer::find_session(const std::string& id) const {
    const std::lock_guard lock(mutex_);
    const auto found = sessions_.find(id);
    return found == sessions_.end() ? std::nullopt : std::optional(found->second);
}

// Notes the request, and gives what is to go wrong with it.
std::optional<FileFault> FileServer::admit(const Json& request) {
    const std::lock_guard lock(mutex_);
    // Noted before the refusals, so requests also gives those that were turned down.
    requests_.push_back(request);
    if (paused_) {
        return refusal("paused");
    }
    if (forbidden_.contains(json::text(request, "kind"))) {
        return refusal("perm");
    }
    // The first fault that fits and has turns left is used, in the order they were added. A
    // request refused above uses up no turn.
    for (FileFault& fault : faults_) {
        if (fault.times > 0 && has_members(request, fault.match)) {
            --fault.times;
            return fault;
        }
    }
    return std::nullopt;
}

}  // namespace quilm::phone
