/*
 * Declares the courier that holds its chosen files and tag unchanged from construction on, and
 * overrides the preparing and carrying steps of its base.
 */
#pragma once

#include <string>
#include <vector>

#include "app/ft/courier.h"
#include "engine/files/transfer_messages.h"

namespace quilm::app {

// Takes files of this computer to the phone.
class Sender final : public Courier {
public:
    Sender(std::vector<engine::ChosenFile> files, std::string tag, Ledger& ledger);

    FtResult<void> prepare(const Connect& connect) override;
    FtResult<void> carry(const Segment& segment, FtConn& conn) override;

private:
    FtResult<void> finish(std::size_t file, FtConn& conn);
    std::string file_key(std::size_t file) const;

    const std::vector<engine::ChosenFile> files_;
    const std::string tag_;
    // Held by reference, so the ledger must outlive this object.
    Ledger& ledger_;
};

}  // namespace quilm::app
