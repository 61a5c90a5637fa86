#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <vector>

#include "app/ft/courier.h"
#include "app/ft/disk.h"
#include "engine/files/transfer_messages.h"

namespace quilm::app {

// Fetches files from the phone: the picked ones or, with none picked, those that it offers.
class Receiver final : public Courier {
public:
    using OnListed = std::function<void(std::vector<engine::NamedSize>)>;

    Receiver(std::vector<engine::RemoteItem> picked, SaveFolder& folder, Ledger& ledger, OnListed on_listed,
             std::stop_token stop);

    FtResult<void> prepare(const Connect& connect) override;
    FtResult<void> carry(const Segment& segment, FtConn& conn) override;

    // Once every segment has been dealt with: whether the user has got what they asked for.
    FtResult<void> verdict() const;

private:
    void take_items(std::vector<engine::RemoteItem> items);
    FtResult<void> list_offer(FtConn& conn);
    FtResult<void> restart_changed_files();

    FtResult<void> on_refusal(const FtError& refusal, const Segment& segment, FtConn& conn);
    FtResult<void> check_size(std::size_t file, const Json& answer);
    FtResult<os::File> save(const Segment& segment, FtConn& conn, Ledger::Tally& tally);

    const bool picked_;
    SaveFolder& folder_;
    Ledger& ledger_;
    const OnListed on_listed_;
    const std::stop_token stop_;

    std::vector<engine::RemoteItem> items_;
    bool listed_ = false;
    bool list_incomplete_ = false;
    std::size_t changes_ = 0;

    std::mutex mutex_;
    std::map<std::size_t, std::uint64_t> new_sizes_;  // found in this pass, by file
};

}  // namespace quilm::app
