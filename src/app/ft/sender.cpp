#include "app/ft/sender.h"

#include <algorithm>
#include <utility>

#include <fmt/core.h>

#include "app/ft/disk.h"
#include "base/json.h"
#include "core/crypto.h"

namespace quilm::app {
namespace {

constexpr std::uint64_t kChunkSize = 512 * kKiB;

// Sends the segment's bytes and their digest, and waits for the phone to take them.
FtResult<Json> send_bytes(const os::File& source, const Segment& segment, FtConn& conn,
                          Ledger::Tally& tally) {
    core::Sha256 digest;
    const FtConn::Fill read_chunk = [&](MutableByteView chunk) {
        auto read = source.read_at(segment.offset + tally.bytes(), chunk);
        digest.update(chunk);
        return read.map_error(ft::read_error);
    };
    while (tally.bytes() < *segment.length) {
        const std::uint64_t size = std::min(kChunkSize, *segment.length - tally.bytes());
        if (const auto sent = conn.write_frame(FtConn::kData, size, read_chunk); !sent) {
            return fail(sent.error());
        }
        tally.add(size);
    }
    return conn.ask({{"op", "seg_end"}, {"sha", to_hex(digest.digest())}});
}

}  // namespace

Sender::Sender(std::vector<engine::ChosenFile> files, std::string tag, Ledger& ledger)
    : files_(std::move(files)), tag_(std::move(tag)), ledger_(ledger) {
    for (const engine::ChosenFile& file : files_) {
        ledger_.add_file(file.size);
    }
}

// A connection may have been lost between a file's last segment and the phone's word that it has the file.
FtResult<void> Sender::prepare(const Connect& connect) {
    const std::vector<std::size_t> unconfirmed = ledger_.awaiting_finish();
    if (unconfirmed.empty()) {
        return {};
    }
    auto conn = connect();
    if (!conn) {
        return fail(conn.error());
    }
    for (const std::size_t file : unconfirmed) {
        if (auto finished = finish(file, *conn); !finished) {
            return finished;
        }
    }
    return {};
}

FtResult<void> Sender::carry(const Segment& segment, FtConn& conn) {
    const engine::ChosenFile& file = files_[segment.file];
    const auto source = os::File::open_to_read(path_from_utf8(file.path));
    if (!source) {
        return fail(ft::read_error(source.error()));
    }
    const Json put = {{"op", "put"},           {"f", file_key(segment.file)}, {"name", file.name},
                      {"size", file.size},     {"mime", file.mime},           {"off", segment.offset},
                      {"len", *segment.length}};
    Ledger::Tally tally(ledger_, segment);
    const auto taken =
        conn.ask(put).and_then([&](const Json&) { return send_bytes(*source, segment, conn, tally); });
    if (!taken) {
        return fail(taken.error());
    }
    return tally.arrived() ? finish(segment.file, conn) : FtResult<void>();
}

FtResult<void> Sender::finish(std::size_t file, FtConn& conn) {
    return conn.ask({{"op", "done"}, {"f", file_key(file)}}).map([&](const Json&) {
        ledger_.mark_finished(file);
    });
}

std::string Sender::file_key(std::size_t file) const {
    return fmt::format("{}-{}", file, tag_);
}

}  // namespace quilm::app
