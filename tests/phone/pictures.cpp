/*
 * Draws and encodes the pictures that the simulated phone shows or sends, and names content by a
 * short hash. QR codes and portraits are first built as raw pixels, row by row from the top, then
 * given to libpng; JPEG goes through libjpeg. Portraits are kept in a cache shared by the whole
 * process.
 */
#include "phone/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <jpeglib.h>
#include <png.h>

#include "core/crypto.h"
#include "core/qr.h"

namespace quilm::phone {
namespace {

Bytes encode_png(int width, int height, png_uint_32 format, ByteView pixels) {
    png_image png{.version = PNG_IMAGE_VERSION,
                  .width = static_cast<png_uint_32>(width),
                  .height = static_cast<png_uint_32>(height),
                  .format = format};
    // An upper bound for the file, so one write is enough. The call then sets `size` to the bytes
    // used, and a failed write gives an empty file.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    Bytes file(size);
    const bool written =
        png_image_write_to_memory(&png, file.data(), &size, 0, pixels.data(), 0, nullptr) != 0;
    file.resize(written ? size : 0);
    return file;
}

}  // namespace

core::GreyImage qr_image(std::string_view text, int scale) {
    constexpr int kQuietZone = 4;
    const auto rows = core::qr::encode_rows(text);
    const int modules = static_cast<int>(rows.size());
    const int side = (modules + 2 * kQuietZone) * scale;
    core::GreyImage image{.width = side, .height = side};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // At scale 6, pixels 0 to 23 fall in the quiet zone as rows -4 to -1, and pixel 24
            // starts row 0. A code of 21 modules gives a side of (21 + 8) * 6 = 174 pixels.
            const int row = y / scale - kQuietZone;
            const int column = x / scale - kQuietZone;
            const bool inside = std::min(row, column) >= 0 && std::max(row, column) < modules;
            // `inside` must be tested first, since it keeps the indices within `rows`.
            image.pixels.push_back(inside && rows[row][column] == '1' ? 0 : 255);
        }
    }
    return image;
}

Bytes to_png(const core::GreyImage& image) {
    return encode_png(image.width, image.height, PNG_FORMAT_GRAY, image.pixels);
}

Bytes encode_jpeg(int width, int height, Bytes rgb, int quality) {
    jpeg_error_mgr errors{};
    jpeg_compress_struct jpeg{.err = jpeg_std_error(&errors)};
    jpeg_create_compress(&jpeg);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself. It belongs to the caller, hence the copy
    // and the `free` below.
    jpeg_mem_dest(&jpeg, &data, &size);
    jpeg.image_width = width;
    jpeg.image_height = height;
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    // The defaults depend on the colour space, so they come after it, and the quality comes after
    // them because they would reset it.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, quality, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    for (int y = 0; y < height; ++y) {
        // `rgb` must hold three bytes for each pixel. It is taken by value because libjpeg wants a
        // pointer to non-const samples.
        JSAMPROW row = &rgb[3 * y * width];
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    Bytes file(data, data + size);
    std::free(data);
    return file;
}

Bytes portrait(std::string_view name) {
    // A name always gives the same picture, and drawing one is slow under the sanitizers.
    static std::mutex mutex;
    static std::map<std::string, Bytes, std::less<>> drawn;
    // Held while drawing too, so two threads asking for one name do not both draw it.
    const std::scoped_lock lock(mutex);
    if (const auto found = drawn.find(name); found != drawn.end()) {
        return found->second;
    }
    constexpr int kSide = 96;
    const core::Sha256Digest colour = core::crypto::sha256(bytes_of(name));
    Bytes pixels;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The head is a circle of radius 18. The shoulders are one of radius 37 centred below
            // the picture's edge, so only its top shows, from row 62 down.
            const bool figure = std::hypot(x - 48, y - 38) < 18 || std::hypot(x - 48, y - 98) < 37;
            for (std::size_t channel = 0; channel < 3; ++channel) {
                // Halving a digest byte keeps the background between 50 and 177, darker than the
                // figure's 245.
                pixels.push_back(static_cast<std::uint8_t>(figure ? 245 : 50 + colour[channel] / 2));
            }
        }
    }
    return drawn.emplace(name, encode_png(kSide, kSide, PNG_FORMAT_RGB, pixels)).first->second;
}

std::string short_hash(ByteView content) {
    return to_hex(core::crypto::sha256(content)).substr(0, 16);
}

}  // namespace quilm::phone
