// Pictures that the user opens to pair, and the QR codes in them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/pair.h"
#include "core/picture.h"

using namespace quilm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView file(data, size);
    if (const auto image = core::picture::decode_grey(file)) {
        const auto pixels =
            static_cast<std::uint64_t>(image->width) * static_cast<std::uint64_t>(image->height);
        if (image->width <= 0 || image->height <= 0 || pixels > core::picture::kMaxPixels ||
            image->pixels.size() != pixels) {
            std::abort();
        }
        core::pair::scan_pair_image(file);
    }
    return 0;
}
