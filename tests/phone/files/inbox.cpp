/*
 * Puts received files together from segments, which may come in any order, and tells the callback
 * when one is whole. A "put" opens the file through `begin_segment`, `end_segment` notes the range
 * once it is written, and `finish` checks the ranges.
 */
#include "phone/files/inbox.h"

#include <utility>

#include "app/ft/file_name.h"
#include "base/json.h"

namespace quilm::phone {

Inbox::Inbox(fs::path folder, OnReceived on_received)
    : folder_(std::move(folder)), on_received_(std::move(on_received)) {}

IoResult<os::File> Inbox::begin_segment(const Json& put) {
    const std::string key = json::text(put, "f");
    const std::string name = json::text(put, "name");
    const fs::path path = folder_ / path_from_utf8(app::ft::safe_file_name(key + " " + name));
    const std::lock_guard lock(mutex_);
    entries_[key].file = {name, json::text(put, "mime"), json::find_uint(put, "size").value_or(0), path};
    return os::create_folder(folder_).and_then([&] { return os::File::open_to_write(path); });
}

void Inbox::end_segment(const Json& put) {
    const std::lock_guard lock(mutex_);
    entries_[json::text(put, "f")].segments[json::integer(put, "off")] = json::integer(put, "len");
}

bool Inbox::finish(const std::string& key) {
    const std::lock_guard lock(mutex_);
    Entry& entry = entries_[key];
    std::uint64_t covered = 0;
    // Segments must meet exactly: 0+10 and 10+5 cover 15 bytes, but 0+10 and 20+5 cover 10.
    for (const auto& [offset, length] : entry.segments) {
        covered += offset == covered ? length : 0;
    }
    // An unknown key gets an entry of size 0 here, which just the test for no segments refuses.
    if (entry.segments.empty() || covered != entry.file.size ||
        !os::File::open_to_write(entry.file.path).and_then(&os::File::flush)) {
        return false;
    }
    // The callback runs with the mutex held, so it must not call the inbox.
    if (!std::exchange(entry.finished, true)) {
        on_received_(entry.file);
    }
    return true;
}

}  // namespace quilm::phone
