#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/channel.h"
#include "phone/bus.h"
#include "phone/files/file_server.h"
#include "phone/link.h"
#include "support/temp_folder.h"

namespace quilm::phone {

// Offers files, takes them and lets itself be browsed: the talk on the link, in front of a `FileServer`.
class Files {
public:
    // The server listens on `address`, and is the only thing of the phone's that has threads of its own.
    Files(Bus& bus, Link& link, Ipv4 address);

private:
    void add_orders();
    void on_open(const Json& open);
    void on_close(const Json& close);
    void send_net();
    void report_received();

    void offer(const Json& order);
    void change_file(const Json& order);
    void set_paused(bool paused);
    void set_access(const Json& answers);
    void end_all(const std::string& why);

    Bus& bus_;
    Link& link_;
    test::TempFolder folder_;
    Channel<ReceivedFile> received_;
    FileServer server_;

    std::map<std::string, std::vector<std::string>> offers_;  // the files of each, by its id
    std::set<std::string> sessions_;
    std::uint64_t files_made_ = 0;
    bool paused_ = false;
    Json where_patch_ = Json::object();
    Json access_ = {{"photo", "ok"}, {"video", "ok"}, {"file", "ok"}};
};

}  // namespace quilm::phone
