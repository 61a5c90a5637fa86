#pragma once

#include <optional>
#include <string>

#include "base/bytes.h"
#include "base/path.h"

namespace quilm::app {

// The contacts' photos, one JPEG file each. One thread may write while others read.
class PhotoStore {
public:
    explicit PhotoStore(const fs::path& data_folder);

    // Whether the stored photo changed: one that is there already is left as it is.
    bool save(const std::string& id, ByteView jpeg) const;
    std::optional<Bytes> read(const std::string& id) const;
    void clear() const;

private:
    // The id comes from the phone or a page: only a hexadecimal one may become a file name.
    std::optional<fs::path> path_of(const std::string& id) const;

    fs::path folder_;
};

}  // namespace quilm::app
