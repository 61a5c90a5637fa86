/*
 * Makes up the content of a phone's library: painted landscapes as JPEG pictures, and seeded noise
 * for videos and documents. `stock_library` writes each file into the folder first and then puts
 * it on the shelf, because the listed size is read from the disk. Pictures and noise depend on
 * seeds alone, so the same sizes give the same library again.
 */
#include "phone/files/library.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <vector>

#include <fmt/core.h>

#include "base/time.h"
#include "phone/pictures.h"

namespace quilm::phone {
namespace {

constexpr int kThumbWidth = 240;
constexpr int kPhotoWidth = 480;
constexpr std::uint64_t kBetweenItems = 7 * kHour;

using Colour = std::array<double, 3>;

// The hue goes round once from 0 to 1, so a sum above 1 wraps. Each channel lies between 0.5 and 1
// times 255 * lightness, which fits a byte for a lightness of up to 1.
Colour colour_of(double hue, double lightness) {
    Colour colour{};
    for (std::size_t i = 0; i < colour.size(); ++i) {
        colour[i] = 255 * lightness *
                    (0.75 + 0.25 * std::cos(2 * std::numbers::pi * (hue - static_cast<double>(i) / 3.0)));
    }
    return colour;
}

// A sky, a sun and two ranges of hills, as rows of red, green and blue.
Bytes paint_landscape(std::uint64_t seed, int width, int height) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> any;
    const double hue = any(random);
    const double sun_x = any(random);
    const double phase = 10 * any(random);
    const Colour sky = colour_of(hue, 1);
    const Colour far_hill = colour_of(hue + 0.15, 0.6);
    const Colour near_hill = colour_of(hue + 0.25, 0.35);

    Bytes pixels(static_cast<std::size_t>(width) * height * 3);
    for (int column = 0; column < width; ++column) {
        const double x = static_cast<double>(column) / width;
        const double far_ridge = 0.42 + 0.06 * std::sin(7 * x + phase);
        const double near_ridge = 0.56 + 0.05 * std::sin(4 * x + 3 * phase);
        for (int row = 0; row < height; ++row) {
            // Divided by the width as well, so that the sun is round; at 4:3, y runs from 0 to
            // 0.75.
            const double y = static_cast<double>(row) / width;
            // The sun's radius is about 0.07 and its centre at 0.2, so it ends near 0.27, above
            // the highest far ridge at 0.36, and never overlaps a hill.
            const bool in_sun = (x - sun_x) * (x - sun_x) + (y - 0.2) * (y - 0.2) < 0.005;
            const Colour& colour = y > near_ridge ? near_hill : y > far_ridge ? far_hill : sky;
            for (std::size_t i = 0; i < colour.size(); ++i) {
                pixels[(row * width + column) * 3 + i] = static_cast<std::uint8_t>(in_sun ? 250 : colour[i]);
            }
        }
    }
    return pixels;
}

Bytes landscape_jpeg(std::uint64_t seed, int width) {
    const int height = width * 3 / 4;
    return encode_jpeg(width, height, paint_landscape(seed, width, height));
}

std::ofstream create(const fs::path& path) {
    std::ofstream file(path, std::ios::binary);
    // Throws at once if the opening has failed, and on later write errors.
    file.exceptions(std::ios::failbit | std::ios::badbit);
    return file;
}

}  // namespace

void stock_library(Shelf& shelf, const fs::path& folder, LibrarySize size, std::uint64_t newest_ms) {
    fs::create_directories(folder);
    // Numbers start at 1, the newest; number 3 is 14 hours older. The subtraction is unsigned, so
    // `newest_ms` must be larger than the whole span.
    const auto item = [&](std::string_view kind, char letter, std::size_t number, const std::string& name) {
        return PhoneFile{.id = fmt::format("{}:{}", letter, number),
                         .name = name,
                         .content = folder / name,
                         .kind = std::string(kind),
                         .added = newest_ms - (number - 1) * kBetweenItems};
    };
    const auto put = [&](PhoneFile file) {
        file.listed_size = static_cast<std::int64_t>(fs::file_size(file.content));
        shelf.put(std::move(file));
    };
    for (std::size_t n = 1; n <= size.photos; ++n) {
        PhoneFile photo = item("photo", 'i', n, fmt::format("IMG_{:04}.jpg", n));
        // The same seed as the photo's, and the painter works in fractions of the width, so the
        // small picture shows the same scene.
        photo.thumb = landscape_jpeg(n, kThumbWidth);
        std::ofstream file = create(photo.content);
        // The stream is still open when `put` reads the file's size; without the flush, buffered
        // bytes would be missing from it.
        file << text_of(landscape_jpeg(n, kPhotoWidth)) << std::flush;
        put(std::move(photo));
    }
    for (std::size_t n = 1; n <= size.videos; ++n) {
        PhoneFile video = item("video", 'v', n, fmt::format("VID_{:04}.mp4", n));
        // Seeds go on after the photos': with 3 photos, the first video gets 4.
        video.thumb = landscape_jpeg(size.photos + n, kThumbWidth);
        video.dur = n * 17 * kSecond;
        write_noise(video.content, kMiB + n * kKiB, n);
        put(std::move(video));
    }
    for (std::size_t n = 1; n <= size.files; ++n) {
        PhoneFile document = item("file", 'd', n, fmt::format("Document {}.pdf", n));
        write_noise(document.content, n * 10 * kKiB, n);
        put(std::move(document));
    }
}

void write_noise(const fs::path& path, std::uint64_t size, std::uint64_t seed) {
    // Drawing every byte would take a test longer than moving it: one block is repeated, each copy numbered.
    constexpr std::size_t kBlockWords = 8191;
    std::vector<std::uint64_t> block(kBlockWords);
    std::ranges::generate(block, std::mt19937_64(seed));
    // A view of the block, so the count raised in its first word shows in the next copy.
    const ByteView bytes(reinterpret_cast<const std::uint8_t*>(block.data()), std::span(block).size_bytes());

    std::ofstream file = create(path);
    for (std::uint64_t offset = 0; offset < size; offset += bytes.size(), ++block.front()) {
        // Cuts the last copy to fit: 70000 bytes are one block of 65528 and 4472 of the next. A
        // size of 0 leaves an empty file.
        file << text_of(bytes).substr(0, size - offset);
    }
}

}  // namespace quilm::phone
