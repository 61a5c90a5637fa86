#include "app/photo_store.h"

#include <algorithm>

#include "base/log.h"
#include "engine/model/numbers.h"
#include "os/file.h"

namespace quilm::app {
namespace {

constexpr log::Target kLog{"quilm_app::storage"};

}  // namespace

PhotoStore::PhotoStore(const fs::path& data_folder) : folder_(data_folder / "photos") {
    os::create_folder(folder_);
}

bool PhotoStore::save(const std::string& id, ByteView jpeg) const {
    const auto path = path_of(id);
    if (!path) {
        return false;
    }
    // Every start has the phone send each photo again, and a write waits for the disk.
    if (const auto held = os::read_file(*path); held && std::ranges::equal(*held, jpeg)) {
        return false;
    }
    return os::replace_file(*path, jpeg).has_value();
}

std::optional<Bytes> PhotoStore::read(const std::string& id) const {
    const auto path = path_of(id);
    if (!path) {
        return std::nullopt;
    }
    auto jpeg = os::read_file(*path);
    if (!jpeg) {
        // Saves do not make the folder, so one removed while the program runs comes back here.
        os::create_folder(folder_);
        return std::nullopt;
    }
    return std::move(*jpeg);
}

void PhotoStore::clear() const {
    if (const auto removed = os::remove_all(folder_); !removed) {
        kLog.warn("storage: the contact photos could not be removed ({})", removed.error().kind_name());
    }
    os::create_folder(folder_);
}

std::optional<fs::path> PhotoStore::path_of(const std::string& id) const {
    if (!engine::model::is_hex_id(id)) {
        return std::nullopt;
    }
    return folder_ / path_from_utf8(id + ".jpg");
}

}  // namespace quilm::app
