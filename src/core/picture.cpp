/*
 * Turns an encoded picture into one grey byte per pixel, choosing the decoder by the first bytes
 * of the data. The three decoders share one course: read the header, let blank_image judge the
 * claimed size and allocate, then fill the pixels. Transparency is blended onto white, by libpng
 * for PNG and by grey_on_white for WebP. A failure that a library reports comes back as an empty
 * result.
 */
#include "core/picture.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string_view>

#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

namespace quilm::core::picture {
namespace {

constexpr unsigned kWhite = 255;

// Asked before a single pixel is decoded: a few bytes can claim a picture of any size.
std::optional<GreyImage> blank_image(std::uint64_t width, std::uint64_t height) {
    // The product is taken in 64 bits, where two 32-bit sides cannot overflow. As neither side is
    // zero, the limit on the product also holds for each side, so the casts to int below lose
    // nothing.
    if (width == 0 || height == 0 || width * height > kMaxPixels) {
        return std::nullopt;
    }
    return GreyImage{static_cast<int>(width), static_cast<int>(height), Bytes(width * height)};
}

std::optional<GreyImage> decode_png(ByteView file) {
    png_image png{.version = PNG_IMAGE_VERSION};
    // Releases libpng's state on the early returns too. It is declared after png and therefore
    // runs while png still exists.
    const std::unique_ptr<png_image, decltype(&png_image_free)> finisher(&png, png_image_free);
    if (png_image_begin_read_from_memory(&png, file.data(), file.size()) == 0) {
        return std::nullopt;
    }
    auto image = blank_image(png.width, png.height);
    // Must follow the begin call, which fills in the file's own format. Grey without alpha gives
    // one byte per pixel and makes libpng blend onto the background; the stride of 0 below means
    // rows without padding.
    png.format = PNG_FORMAT_GRAY;
    const png_color background{kWhite, kWhite, kWhite};
    if (!image || png_image_finish_read(&png, &background, image->pixels.data(), 0, nullptr) == 0) {
        return std::nullopt;
    }
    return image;
}

// libjpeg reports a failure by jumping back, past any destructor. So each step that can fail is a function
// of its own, which makes nothing that has one.
class JpegReader {
public:
    JpegReader() {
        // jpeg_std_error fills the whole struct with defaults, so our handlers have to be set
        // after it. The default error_exit would end the process, and the default output_message
        // prints to stderr.
        jpeg_.err = jpeg_std_error(&errors_);
        jpeg_.client_data = &escape_;
        errors_.error_exit = [](j_common_ptr jpeg) {
            std::longjmp(*static_cast<std::jmp_buf*>(jpeg->client_data), 1);
        };
        errors_.output_message = [](j_common_ptr) {};
    }
    // jpeg_ holds pointers to errors_ and escape_ in this very object, so a copy would point into
    // the original.
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
    // jpeg_ starts zeroed, and libjpeg skips a struct without a memory manager, so this also works
    // when creation never succeeded.
    ~JpegReader() { jpeg_destroy_decompress(&jpeg_); }

    std::optional<GreyImage> decode(ByteView file) {
        if (!read_header(file)) {
            return std::nullopt;
        }
        auto image = blank_image(jpeg_.image_width, jpeg_.image_height);
        if (!image || !read_pixels(image->pixels.data())) {
            return std::nullopt;
        }
        return image;
    }

private:
    bool read_header(const ByteView& file) {
        if (setjmp(escape_) != 0) {
            return false;
        }
        // Clears the struct but keeps err and client_data, which is why the constructor can set
        // them beforehand.
        jpeg_create_decompress(&jpeg_);
        jpeg_mem_src(&jpeg_, file.data(), static_cast<unsigned long>(file.size()));
        return jpeg_read_header(&jpeg_, TRUE) == JPEG_HEADER_OK;
    }

    bool read_pixels(std::uint8_t* pixels) {
        // A jump target is valid only while the function that called setjmp is still running, so
        // the one set in read_header cannot be reused here.
        if (setjmp(escape_) != 0) {
            return false;
        }
        // Has to stand between reading the header, which picks a default colour space, and
        // starting the decompression, which fixes it. No scaling is asked for, so the output has
        // the size that the buffer was made for.
        jpeg_.out_color_space = JCS_GRAYSCALE;
        jpeg_start_decompress(&jpeg_);
        while (jpeg_.output_scanline < jpeg_.output_height) {
            JSAMPROW row = pixels + std::size_t{jpeg_.output_scanline} * jpeg_.output_width;
            jpeg_read_scanlines(&jpeg_, &row, 1);
        }
        return true;
    }

    jpeg_decompress_struct jpeg_{};
    jpeg_error_mgr errors_{};
    std::jmp_buf escape_{};
};

std::uint8_t grey_on_white(const std::uint8_t* rgba) {
    const unsigned luma = (299U * rgba[0] + 587U * rgba[1] + 114U * rgba[2]) / 1000;  // ITU-R BT.601
    // The weights add up to 1000, so luma is at most 255 and the unsigned subtraction cannot wrap.
    // Black with alpha 128 gives 255 - 255 * 128 / 255 = 127, and alpha 0 gives white whatever the
    // colour.
    return static_cast<std::uint8_t>(kWhite - (kWhite - luma) * rgba[3] / kWhite);
}

std::optional<GreyImage> decode_webp(ByteView file) {
    constexpr std::size_t kChannels = 4;
    int width = 0;
    int height = 0;
    if (WebPGetInfo(file.data(), file.size(), &width, &height) == 0) {
        return std::nullopt;
    }
    auto image = blank_image(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    if (!image) {
        return std::nullopt;
    }
    Bytes rgba(image->pixels.size() * kChannels);
    // Fits an int: blank_image has capped the width at 100,000,000, and four times that is below
    // 2^31.
    const int stride = width * static_cast<int>(kChannels);
    if (WebPDecodeRGBAInto(file.data(), file.size(), rgba.data(), rgba.size(), stride) == nullptr) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < image->pixels.size(); ++i) {
        image->pixels[i] = grey_on_white(&rgba[i * kChannels]);
    }
    return image;
}

}  // namespace

std::optional<GreyImage> decode_grey(ByteView file) {
    const std::string_view start = text_of(file);
    if (start.starts_with("\x89PNG")) {
        return decode_png(file);
    }
    if (start.starts_with("\xFF\xD8\xFF")) {
        return JpegReader().decode(file);
    }
    // Other formats use the RIFF container too; WebPGetInfo turns those away.
    if (start.starts_with("RIFF")) {
        return decode_webp(file);
    }
    return std::nullopt;
}

}  // namespace quilm::core::picture
