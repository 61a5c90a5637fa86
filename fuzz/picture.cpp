// Pictures that the user opens to pair, and the QR codes in them. The decoders are not instrumented, so most
// inputs are true PNG, JPEG or WebP files of the fuzzer's pixels, with a few bytes changed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <webp/encode.h>

#include "core/pair.h"
#include "core/picture.h"
#include "fuzz/support/fuzz_input.h"
#include "phone/pictures.h"

using namespace quilm;

namespace {

Bytes to_webp(const core::GreyImage& image) {
    Bytes rgb;
    for (const std::uint8_t grey : image.pixels) {
        // Red, green and blue get the same value, so a row takes width * 3 bytes, which is the
        // stride passed below.
        rgb.insert(rgb.end(), 3, grey);
    }
    std::uint8_t* data = nullptr;
    const std::size_t size = WebPEncodeRGB(rgb.data(), image.width, image.height, image.width * 3, 80, &data);
    // The encoder allocated the buffer, so the bytes are copied out before WebPFree releases it. A
    // failed encoding reports size 0 and gives an empty file.
    Bytes file(data, data + size);
    WebPFree(data);
    return file;
}

Bytes made_file(fuzz::FuzzInput& in) {
    core::GreyImage image;
    if (in.flag()) {
        image = phone::qr_image("bridgepair:v1:" + in.utf8(80), 1 + in.byte() % 3);
    } else {
        // Sides run from 1 to 48, so there is at least one pixel. Pixels past the end of the input
        // are 0.
        image.width = 1 + in.byte() % 48;
        image.height = 1 + in.byte() % 48;
        image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
        std::ranges::generate(image.pixels, [&] { return in.byte(); });
    }
    Bytes file;
    switch (in.byte() % 3) {
        case 0:
            file = phone::to_png(image);
            break;
        case 1: {
            Bytes rgb;
            for (const std::uint8_t grey : image.pixels) {
                rgb.insert(rgb.end(), 3, grey);
            }
            file = phone::encode_jpeg(image.width, image.height, std::move(rgb));
            break;
        }
        default:
            file = to_webp(image);
            break;
    }
    for (std::size_t changes = in.byte() % 8; changes > 0 && !file.empty(); --changes) {
        // The right side of an assignment is evaluated first, so the new byte is read before the
        // two bytes that choose its place.
        file[in.number<std::uint16_t>() % file.size()] = in.byte();
    }
    if (in.flag()) {
        // The + 1 lets the full length come out and keeps the divisor from being 0 for an empty
        // file. The result is at most the present size, so this only cuts.
        file.resize(in.number<std::uint16_t>() % (file.size() + 1));
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in({data, size});
    const Bytes file = in.flag() ? made_file(in) : to_bytes(in.rest());
    if (const auto image = core::picture::decode_grey(file)) {
        // Widened before the multiplication, so that two large sides cannot overflow an int.
        const auto pixels =
            static_cast<std::uint64_t>(image->width) * static_cast<std::uint64_t>(image->height);
        if (image->width <= 0 || image->height <= 0 || pixels > core::picture::kMaxPixels ||
            image->pixels.size() != pixels) {
            std::abort();
        }
        // The scan takes the file, not the decoded image, and runs only for files that decode.
        core::pair::scan_pair_image(file);
    }
    return 0;
}
