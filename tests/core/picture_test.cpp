/*
 * Pictures of QR codes are drawn in memory, damaged in various ways, written as PNG, JPEG or WebP
 * and handed to the pairing scanner. The work runs from paint and pixel, which make and read grey
 * images, through rotated and blurred to the encoders. The remaining tests feed in broken files
 * and odd sizes, check the limit on decoded pixels, and look at the modules that qr::encode_rows
 * produces.
 */
#include "core/picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>
#include <webp/encode.h>

#include "core/pair.h"
#include "core/qr.h"
#include "core/vectors.h"
#include "phone/pictures.h"

namespace quilm::core {
namespace {

using phone::qr_image;
using phone::to_png;

// Pixels are appended row by row, which is the layout that pixel relies on when it reads y * width
// + x.
template <class Shade>
GreyImage paint(int width, int height, Shade shade) {
    GreyImage image{width, height};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels.push_back(static_cast<std::uint8_t>(shade(x, y)));
        }
    }
    return image;
}

// Reading beyond the edge gives the outside value instead of failing. This lets images be layered
// and lets a rotation or blur reach past the border.
int pixel(const GreyImage& image, int x, int y, int outside) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height ? image.pixels[y * image.width + x]
                                                                   : outside;
}

// A phone's screen: a dark page with lines of something like text, another code, and the invite.
GreyImage screenshot() {
    const GreyImage other = qr_image("https://example.org/", 5);
    const GreyImage invite = qr_image(vectors::text("pairing/invite_text"), 7);
    return paint(540, 960, [&](int x, int y) {
        const int page = y > 780 && y % 24 < 10 && x * 7 % 23 < 14 ? 220 : 30;
        // The calls nest from top to bottom: the invite hides the other code, which hides the
        // page. In row 792, which belongs to a text line, column 1 is light because 7 < 14, and
        // column 2 is dark because 14 is not.
        return pixel(invite, x - 55, y - 290, pixel(other, x - 40, y - 40, page));
    });
}

GreyImage rotated(const GreyImage& image, double degrees) {
    constexpr int kSide = 1100;
    const double sin = std::sin(degrees * std::numbers::pi / 180);
    const double cos = std::cos(degrees * std::numbers::pi / 180);
    return paint(kSide, kSide, [&](int x, int y) {
        const int dx = x - kSide / 2;
        const int dy = y - kSide / 2;
        // Each target pixel looks up its source, so the turned picture has no holes. At 90
        // degrees, a target 10 below the centre reads the source 10 to the right of its centre.
        return pixel(image, static_cast<int>(image.width / 2.0 + dx * cos + dy * sin),
                     static_cast<int>(image.height / 2.0 - dx * sin + dy * cos), 128);
    });
}

GreyImage blurred(const GreyImage& image) {
    return paint(image.width, image.height, [&](int x, int y) {
        int sum = 0;
        for (int i = 0; i < 25; ++i) {
            sum += pixel(image, x + i % 5 - 2, y + i / 5 - 2, 128);
        }
        // The mean of a 5 by 5 square is halved and raised by 60, so black becomes 60 and white
        // 187, which leaves half the contrast.
        return 60 + sum / 25 / 2;
    });
}

// Dark blue ink on pale paper; with four channels, black ink on nothing at all.
Bytes coloured(const GreyImage& image, int channels) {
    Bytes pixels;
    for (const std::uint8_t grey : image.pixels) {
        const auto blue = static_cast<std::uint8_t>(90 + grey / 2);
        // In the four-channel form the colour is black everywhere and the picture lives in the
        // alpha alone: black ink is opaque and white paper fully transparent. A decoder that
        // ignored alpha would see one black area.
        append(pixels, channels == 3 ? Bytes{grey, grey, blue}
                                     : Bytes{0, 0, 0, static_cast<std::uint8_t>(255 - grey)});
    }
    return pixels;
}

Bytes to_jpeg(const GreyImage& image, int quality) {
    return phone::encode_jpeg(image.width, image.height, coloured(image, 3), quality);
}

Bytes to_webp(const GreyImage& image, int channels) {
    const auto encode = channels == 3 ? WebPEncodeRGB : WebPEncodeRGBA;
    std::uint8_t* data = nullptr;
    const std::size_t size = encode(coloured(image, channels).data(), image.width, image.height,
                                    channels * image.width, 50, &data);
    // The library allocates the encoded data, so it is copied out before WebPFree releases it.
    Bytes file(data, data + size);
    WebPFree(data);
    return file;
}

TEST(PairPicture, FindsTheInviteInAScreenshotThatHasBeenThroughALot) {
    const GreyImage clean = screenshot();
    const std::pair<const char*, Bytes> pictures[] = {
        {"clean", to_png(clean)},
        {"on its side", to_png(rotated(clean, 90))},
        {"askew", to_png(rotated(clean, 23))},
        {"blurred and faint", to_png(blurred(clean))},
        {"a poor JPEG", to_jpeg(clean, 8)},
        {"all of these", to_jpeg(blurred(rotated(clean, 197)), 30)},
        {"WebP", to_webp(clean, 3)},
        {"transparent WebP", to_webp(clean, 4)},
    };
    for (const auto& [name, file] : pictures) {
        // The screenshot also holds a code for a web address, so the scanner has to go through the
        // codes it finds and pick the one that is an invite.
        const auto invite = pair::scan_pair_image(file);
        EXPECT_TRUE(invite && invite->phone_public == vectors::array<65>("phone_static_public")) << name;
    }
}

TEST(PairPicture, OtherCodesAndBrokenFilesGiveNothing) {
    const GreyImage other = qr_image("https://example.org/", 3);
    for (const Bytes& file : {to_png(other), to_jpeg(other, 50), to_webp(other, 3)}) {
        EXPECT_FALSE(pair::scan_pair_image(file));
        // The step grows with the offset, from 1 at the start to 11 at byte 160. Headers are
        // therefore tested byte by byte while long files stay quick.
        for (std::size_t i = 0; i < file.size(); i += 1 + i / 16) {
            EXPECT_FALSE(pair::scan_pair_image(ByteView(file).first(i)));
            EXPECT_FALSE(pair::scan_pair_image(vectors::flipped(file, i)));
        }
    }
    // Images of a single row or column, or just a few pixels high, must give nothing without
    // reading outside their bounds.
    for (const auto& [width, height] : {std::pair{1, 1}, {1, 900}, {900, 1}, {39, 41}, {2000, 7}}) {
        EXPECT_FALSE(
            pair::scan_pair_image(to_png(paint(width, height, [](int x, int y) { return (x ^ y) * 85; }))));
    }
}

// libjpeg fills in what a file lacks, so a few bytes really do decode to whatever size they claim.
TEST(Picture, DecodesNothingAbove100Megapixels) {
    const auto claiming = [](std::uint16_t width, std::uint16_t height) {
        Bytes file = to_jpeg(paint(8, 8, [](int, int) { return 0; }), 50);
        // In the baseline frame header the marker takes two bytes, the length two and the
        // precision one. The height therefore starts at offset 5, with the width after it.
        const auto frame_header = std::ranges::search(file, ByteArray<2>{0xFF, 0xC0}).begin();
        std::ranges::copy(concat({to_be(height), to_be(width)}), frame_header + 5);
        return file;
    };
    // Exactly 100 million pixels are allowed; one more row of 10'000 is too much.
    EXPECT_TRUE(picture::decode_grey(claiming(10'000, 10'000)));
    EXPECT_FALSE(picture::decode_grey(claiming(10'000, 10'001)));
}

TEST(QrCode, IsWrittenAtLevelMWithoutAMargin) {
    const auto rows = qr::encode_rows("WIFI:T:ADB;S:studio-abc;P:123456;;");
    // A side of 29 modules is version 3, as 17 + 4 * 3 = 29. Any margin would change this count,
    // and the row checked next would no longer begin with the dark edge of the corner pattern.
    ASSERT_EQ(rows.size(), 29U);
    EXPECT_TRUE(rows[0].starts_with("11111110") && rows[0].ends_with("01111111"));
    EXPECT_TRUE(rows[8].starts_with("10"));  // level M, under the format mask

    EXPECT_EQ(qr::read_all(qr_image("WIFI:T:ADB;S:سلام;;")), std::vector<std::string>{"WIFI:T:ADB;S:سلام;;"});
    EXPECT_TRUE(qr::encode_rows("").empty());
    // Level M holds at most 2331 bytes in the largest code, so 3000 do not fit and the result is
    // empty, as it is for empty text.
    EXPECT_TRUE(qr::encode_rows(std::string(3000, 'x')).empty());
}

}  // namespace
}  // namespace quilm::core
