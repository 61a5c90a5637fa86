#pragma once

#include <string>

#include "core/crypto.h"
#include "engine/support/fixtures.h"

namespace quilm::test {

// An engine whose phone takes files. The test speaks for the phone's file side, and for the workers.
class FilesEngine : public LinkedEngine {
public:
    FilesEngine() {
        phone.order({{"do", "device"}, {"set", {{"ft", 1}}}});
        clear_effects();
    }

    void press(std::string_view name, Json arguments = Json::object()) {
        arguments["cmd"] = name;
        command(std::move(arguments));
    }

    void send_a_file() {
        press("files_send", {{"files", {{{"path", "/a"}, {"name", "a"}, {"size", 8'000'000}}}}});
    }

    Json last_open() { return phone.received("ft_open").back(); }

    // Answers the latest question. A null among `changes` leaves that member out.
    void answer(const std::string& id, const Json& changes = Json::object()) {
        Json where = {{"t", "ft_where"},
                      {"id", id},
                      {"rq", last_open()["rq"]},
                      {"ip", {"192.168.1.20"}},
                      {"port", 40000},
                      {"key", core::crypto::b64_encode_standard(Bytes(32, 0xFB))},
                      {"path", "net"}};
        where.merge_patch(changes);
        phone.send(where);
    }

    void report(engine::TransferEvent event) { feed(engine::input::Transfer{std::move(event)}); }

    bool changed(std::string_view name) const { return std::ranges::count(changed_views(), name) > 0; }

    static auto refusal(const std::string& id, const std::string& why) {
        return testing::Eq(Json{{"t", "ft_close"}, {"id", id}, {"ok", false}, {"why", why}});
    }
};

}  // namespace quilm::test
