#include "app/ft/receiver.h"

#include <utility>

#include "base/json.h"
#include "core/crypto.h"

namespace quilm::app {
namespace {

constexpr int kMostListed = 200;
constexpr std::size_t kChangesPerFile = 3;

std::optional<engine::RemoteItem> parse_item(const Json& entry) {
    const auto id = json::find_text(entry, "id");
    if (!id) {
        return std::nullopt;
    }
    return engine::RemoteItem{std::string(*id), json::text(entry, "name", "file"),
                              json::find_uint(entry, "size")};
}

Json get_request(const std::string& id, std::uint64_t offset, std::optional<std::uint64_t> length) {
    return {{"op", "get"}, {"id", id}, {"off", offset}, {"len", length ? Json(*length) : Json(-1)}};
}

FtResult<void> verify(const Json& end, const core::Sha256Digest& digest, bool cut_short) {
    if (json::find_text(end, "sha") != to_hex(digest)) {
        return ft::failed("segment hash wrong");
    }
    return cut_short ? ft::failed("segment short") : FtResult<void>();
}

// Writes the segment's records into the file, up to the one that carries their digest.
FtResult<void> receive_bytes(os::File& part, const Segment& segment, FtConn& conn, Ledger::Tally& tally) {
    core::Sha256 digest;
    while (true) {
        const auto record = conn.read_frame();
        if (!record) {
            return fail(record.error());
        }
        if (record->type == FtConn::kJson) {
            return ft::parse_record(record->payload).and_then([&](const Json& end) {
                return verify(end, digest.digest(), tally.bytes() < segment.length.value_or(0));
            });
        }
        // Past its end lies the next segment, which may have been verified already.
        if (segment.length && record->payload.size() > *segment.length - tally.bytes()) {
            return ft::failed("segment long");
        }
        if (const auto written = part.write_at(segment.offset + tally.bytes(), record->payload); !written) {
            return fail(ft::save_error(written.error()));
        }
        digest.update(record->payload);
        tally.add(record->payload.size());
    }
}

}  // namespace

Receiver::Receiver(std::vector<engine::RemoteItem> picked, SaveFolder& folder, Ledger& ledger,
                   OnListed on_listed, std::stop_token stop)
    : picked_(!picked.empty()),
      folder_(folder),
      ledger_(ledger),
      on_listed_(std::move(on_listed)),
      stop_(std::move(stop)) {
    if (picked_) {
        take_items(std::move(picked));
    }
}

FtResult<void> Receiver::prepare(const Connect& connect) {
    if (!listed_) {
        if (auto listed = connect().and_then([&](FtConn conn) { return list_offer(conn); }); !listed) {
            return listed;
        }
    }
    return restart_changed_files().and_then([&] { return folder_.create(); });
}

FtResult<void> Receiver::carry(const Segment& segment, FtConn& conn) {
    const engine::RemoteItem& item = items_[segment.file];
    const auto answer = conn.ask(get_request(item.id, segment.offset, segment.length));
    if (!answer) {
        return on_refusal(answer.error(), segment, conn);
    }
    Ledger::Tally tally(ledger_, segment);
    auto part = check_size(segment.file, *answer).and_then([&] { return save(segment, conn, tally); });
    if (!part) {
        return fail(part.error());
    }
    if (!tally.arrived()) {
        return {};
    }
    // One flush, once the file is whole: one for each segment would hold up every connection.
    return part->flush()
        .map_error(ft::save_error)
        .and_then([&] { return folder_.put_in_place(segment.file, item.name, stop_); })
        .map([&] { ledger_.mark_finished(segment.file); });
}

FtResult<void> Receiver::verdict() const {
    if (list_incomplete_) {
        return ft::code("incomplete");
    }
    if (ledger_.files_gone() > 0 && ledger_.files_finished() == 0) {
        return ft::code("missing");
    }
    return {};
}

void Receiver::take_items(std::vector<engine::RemoteItem> items) {
    items_ = std::move(items);
    listed_ = true;
    for (const engine::RemoteItem& item : items_) {
        ledger_.add_file(item.size);
    }
}

FtResult<void> Receiver::list_offer(FtConn& conn) {
    const auto answer = conn.ask({{"op", "list"}, {"kind", "offer"}, {"before", 0}, {"n", kMostListed}});
    if (!answer) {
        return fail(answer.error());
    }
    list_incomplete_ = json::is_true(*answer, "more") || !json::member(*answer, "items").is_array();
    std::vector<engine::RemoteItem> items;
    std::vector<engine::NamedSize> names;
    for (const Json& entry : json::array(*answer, "items")) {
        if (auto item = parse_item(entry)) {
            names.push_back({item->name, item->size.value_or(0)});
            items.push_back(std::move(*item));
        }
    }
    take_items(std::move(items));
    on_listed_(std::move(names));
    return {};
}

FtResult<void> Receiver::restart_changed_files() {
    const std::lock_guard lock(mutex_);
    for (const auto& [file, size] : std::exchange(new_sizes_, {})) {
        if (++changes_ > kChangesPerFile * items_.size()) {
            return ft::code("a file keeps changing");
        }
        ledger_.start_over(file, size);
        folder_.discard_part(file);
    }
    return {};
}

FtResult<void> Receiver::on_refusal(const FtError& refusal, const Segment& segment, FtConn& conn) {
    if (picked_ && refusal.refused("missing")) {
        ledger_.mark_gone(segment.file);
        folder_.discard_part(segment.file);
        return {};
    }
    // The segment may lie past the end of a file that has shrunk. Asking for no bytes tells its size.
    if (picked_ && refusal.refused("bad") && segment.offset > 0) {
        auto checked = conn.ask(get_request(items_[segment.file].id, 0, 0)).and_then([&](const Json& answer) {
            return conn.read_reply().and_then([&](const Json&) { return check_size(segment.file, answer); });
        });
        if (!checked) {
            return checked;
        }
    }
    return fail(refusal);
}

FtResult<void> Receiver::check_size(std::size_t file, const Json& answer) {
    const auto expected = ledger_.size(file);
    const auto actual = json::find_uint(answer, "size");
    if (!expected || !actual || actual == expected) {
        return {};
    }
    const std::lock_guard lock(mutex_);
    new_sizes_[file] = *actual;
    return fail(FtError{FtError::Kind::Changed, "size"});
}

FtResult<os::File> Receiver::save(const Segment& segment, FtConn& conn, Ledger::Tally& tally) {
    auto part = folder_.open_part(segment.file);
    if (!part) {
        return part;
    }
    if (auto received = receive_bytes(*part, segment, conn, tally); !received) {
        return fail(received.error());
    }
    // An earlier try at a file of unknown size may have come further than this one.
    if (auto trimmed = segment.length ? IoResult<void>() : part->set_length(tally.bytes()); !trimmed) {
        return fail(ft::save_error(trimmed.error()));
    }
    part->start_writing_out(segment.offset, tally.bytes());
    return part;
}

}  // namespace quilm::app
