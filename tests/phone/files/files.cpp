/*
 * Plays the phone's side of file transfer on the link, with a `FileServer` behind it for the
 * content itself. Messages from the computer and orders both come in through the bus. An offer
 * puts its files on the server's shelf and keeps their ids; a later "ft_open" turns it into a
 * session, and the "ft_where" answer carries the address, port and key to connect with. Closing or
 * ending a session forgets it both here and in the server. Received files come back through a
 * channel, which is emptied on the bus's tick.
 */
#include "phone/files/files.h"

#include <utility>

#include <fmt/core.h>

#include "core/crypto.h"
#include "phone/files/library.h"

namespace quilm::phone {

// A string that is not in this table reads as the first pair, so a "file_fault" order with an
// unknown kind makes a Cut.
NLOHMANN_JSON_SERIALIZE_ENUM(FileFault::Kind, {{FileFault::Kind::Cut, "cut"},
                                               {FileFault::Kind::Answer, "answer"},
                                               {FileFault::Kind::Stall, "stall"},
                                               {FileFault::Kind::WrongHash, "wrong_hash"},
                                               {FileFault::Kind::Short, "short"},
                                               {FileFault::Kind::Long, "long"}})

Files::Files(Bus& bus, Link& link, Ipv4 address)
    : bus_(bus),
      link_(link),
      server_(address, folder_ / "inbox", [this](const ReceivedFile& file) { received_.send(file); }) {
    bus.device["ft"] = 1;
    bus.messages.on("ft_open", [this](const Json& open) { on_open(open); });
    bus.messages.on("ft_close", [this](const Json& close) { on_close(close); });
    bus.messages.on("ft_q", [this](const Json&) { send_net(); });
    bus.serving.add([this] { send_net(); });
    // The server's callback may run on one of its threads, so it just puts the file in the
    // channel; the bus is told from here.
    bus.tick.add([this] { report_received(); });
    add_orders();
}

void Files::add_orders() {
    Table& orders = bus_.orders;
    orders.on("offer", [this](const Json& order) { offer(order); });
    orders.on("change_file", [this](const Json& order) { change_file(order); });
    orders.on("file_pause", [this](const Json& order) { set_paused(order.value("on", true)); });
    orders.on("file_access", [this](const Json& order) { set_access(order.at("set")); });
    orders.on("file_end", [this](const Json& order) { end_all(order.value("err", "cancelled")); });
    // Replaces the whole patch, so an order without "set" clears it. `on_open` lays it over its
    // answer as a JSON merge patch: {"port": 1} changes the port, {"key": null} takes the key out,
    // and an "err" keeps the session from being opened at all.
    orders.on("file_where", [this](const Json& order) { where_patch_ = order.value("set", Json::object()); });
    orders.on("file_fault", [this](const Json& order) {
        server_.add_fault({order.value("match", Json::object()), order.at("kind").get<FileFault::Kind>(),
                           order.value("times", 1), order.value("answer", Json())});
    });
    orders.on("library", [this](const Json& order) {
        const LibrarySize size{order.value("photos", 0U), order.value("videos", 0U),
                               order.value("files", 0U)};
        stock_library(server_.shelf(), folder_ / "library", size, bus_.now);
        bus_.report("library", {{"folder", path_to_utf8(folder_ / "library")}});
    });
}

void Files::on_open(const Json& open) {
    const std::string id = json::text(open, "id", FileServer::new_id());
    Json where = {{"t", "ft_where"}, {"id", id}, {"rq", json::member(open, "rq")}};
    // Taking the offer out of the map means that it can be opened once: a second "recv" with the
    // same id is answered with "offer_gone".
    const auto offer = offers_.extract(id);
    if (json::text(open, "kind") == "recv" && !offer) {
        where["err"] = "offer_gone";
    } else if (!where_patch_.contains("err")) {
        // The session needs its cipher now, before the patch is merged. The same "cph" reaches the
        // computer through that merge, so both ends use ChaCha20.
        const bool chacha = json::text(where_patch_, "cph") == "chacha";
        const engine::FtTarget target = server_.open_session(
            id, chacha ? core::CipherKind::ChaCha20Poly1305 : core::CipherKind::Aes256Gcm,
            offer ? offer.mapped() : std::vector<std::string>());
        sessions_.insert(id);
        where.update({{"ip", Json::array({target.addresses.front().to_string()})},
                      {"port", target.port},
                      {"key", core::crypto::b64_encode_standard(target.key.view())},
                      {"path", "net"},
                      {"paused", paused_}});
    }
    where.merge_patch(where_patch_);
    link_.send(where);
}

void Files::on_close(const Json& close) {
    const std::string id = json::text(close, "id");
    offers_.erase(id);
    sessions_.erase(id);
    server_.close_session(id);
    // Reports what the channel already holds now, not at the next tick.
    report_received();
}

void Files::send_net() {
    link_.send({{"t", "ft_net"}, {"w", "wifi"}, {"acc", access_}});
}

void Files::report_received() {
    while (const auto file = received_.try_receive()) {
        bus_.report("file_received", {{"name", file->name},
                                      {"mime", file->mime},
                                      {"size", file->size},
                                      {"path", path_to_utf8(file->path)}});
    }
}

void Files::offer(const Json& order) {
    const std::string id = FileServer::new_id();
    Json files = Json::array();
    std::uint64_t total = 0;
    for (const Json& entry : json::array(order, "files")) {
        // One counter gives the id, the name of made-up content and its seed: 1 makes "o:1",
        // "offered-1" and seed 1. `change_file` draws on it too, so no seed or name comes twice.
        PhoneFile file{.id = fmt::format("o:{}", ++files_made_), .name = entry.at("name")};
        file.content = path_from_utf8(json::text(entry, "path"));
        if (file.content.empty()) {
            file.content = folder_ / fmt::format("offered-{}", files_made_);
            write_noise(file.content, json::find_uint(entry, "size").value_or(0), files_made_);
        }
        const std::uint64_t size = fs::file_size(file.content);
        // The list may tell a size that is not true, while the offer's total counts real bytes: a
        // "size" of 10 with a "listed_size" of 99 is listed as 99 and adds 10.
        file.listed_size = json::integer(entry, "listed_size", static_cast<std::int64_t>(size));
        total += size;
        files.push_back({{"id", file.id}, {"name", file.name}, {"path", path_to_utf8(file.content)}});
        offers_[id].push_back(file.id);
        // Comes last in the loop, since the move empties `file`, and before the offer is sent, so
        // that the shelf has the files once the computer hears of them.
        server_.shelf().put(std::move(file));
    }
    link_.send({{"t", "ft_offer"}, {"id", id}, {"cnt", files.size()}, {"size", total}});
    bus_.report("offered", {{"id", id}, {"files", files}});
}

// The new content goes into a new file, since the old one may be the caller's own.
void Files::change_file(const Json& order) {
    auto file = server_.shelf().find(order.at("id"));
    const auto size = json::find_uint(order, "size");
    // An order without a size means that the file is gone from the phone; with an unknown id the
    // removal changes nothing.
    if (!file || !size) {
        server_.shelf().remove(order.at("id"));
        return;
    }
    file->content = folder_ / fmt::format("changed-{}", ++files_made_);
    write_noise(file->content, *size, files_made_);
    bus_.report("file_changed", {{"id", file->id}, {"path", path_to_utf8(file->content)}});
    // The id stays and so does the listed size, so lists go on telling the old size for the new
    // content.
    server_.shelf().put(std::move(*file));
}

void Files::set_paused(bool paused) {
    paused_ = paused;
    server_.set_paused(paused);
    // Sessions opened later learn of the pause from the "paused" member of their "ft_where".
    for (const std::string& id : sessions_) {
        link_.send({{"t", paused ? "ft_pause" : "ft_resume"}, {"id", id}});
    }
}

void Files::set_access(const Json& answers) {
    // Kinds that the order leaves out keep their answer: {"photo": "no"} forbids photos and leaves
    // videos and files at "ok".
    access_.merge_patch(answers);
    std::set<std::string> forbidden;
    for (const auto& [kind, answer] : access_.items()) {
        if (answer == "no") {
            forbidden.insert(kind);
        }
    }
    server_.set_forbidden(std::move(forbidden));
    send_net();
}

void Files::end_all(const std::string& why) {
    // Offers that were never opened end as well, so their ids join those of the sessions. Both
    // members are emptied before the first message goes out.
    std::set<std::string> ids = std::exchange(sessions_, {});
    for (const auto& [id, files] : std::exchange(offers_, {})) {
        ids.insert(id);
    }
    for (const std::string& id : ids) {
        server_.close_session(id);
        link_.send({{"t", "ft_where"}, {"id", id}, {"err", why}});
    }
}

}  // namespace quilm::phone
