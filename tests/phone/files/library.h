#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/path.h"
#include "phone/files/shelf.h"

namespace quilm::phone {

struct LibrarySize {
    std::size_t photos = 0;
    std::size_t videos = 0;
    std::size_t files = 0;
};

// Fills the shelf with made-up photos, videos and documents, whose content goes into `folder`. The photos and
// all small pictures are real JPEG files, each a different landscape.
void stock_library(Shelf& shelf, const fs::path& folder, LibrarySize size, std::uint64_t newest_ms);

// Writes `size` bytes that look random and depend on the seed alone.
void write_noise(const fs::path& path, std::uint64_t size, std::uint64_t seed);

}  // namespace quilm::phone
