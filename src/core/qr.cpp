/*
 * Makes QR codes from text and reads them from grey pictures, both through ZXing. Standard
 * exceptions are caught here and become an empty list, so a caller of read_all cannot tell a
 * failure from a picture without codes.
 */
#include "core/qr.h"

#include <algorithm>
#include <exception>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

namespace quilm::core::qr {
namespace {

constexpr int kLevelM = 4;  // on ZXing's scale of 0 to 8

ZXing::BitMatrix encode(std::string_view text) {
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setEccLevel(kLevelM).setMargin(0);
    // Naming a character set costs room and puzzles some readers, so plain ASCII goes without.
    if (std::ranges::any_of(bytes_of(text), [](std::uint8_t byte) { return byte >= 0x80; })) {
        writer.setEncoding(ZXing::CharacterSet::UTF8);
    }
    // A requested size of 0 by 0 gives the smallest matrix, with one cell per module, so
    // encode_rows can copy cells straight into characters.
    return writer.encode(std::string(text), 0, 0);
}

}  // namespace

std::vector<std::string> encode_rows(std::string_view text) {
    try {
        const ZXing::BitMatrix modules = encode(text);
        std::vector<std::string> rows;
        for (int y = 0; y < modules.height(); ++y) {
            std::string& row = rows.emplace_back();
            for (int x = 0; x < modules.width(); ++x) {
                row += modules.get(x, y) ? '1' : '0';
            }
        }
        return rows;
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::string> read_all(const GreyImage& image) {
    // The view does not copy: it needs width * height bytes without row padding, and the image
    // must stay alive while it is read.
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true).setTryDownscale(true);
    try {
        std::vector<std::string> texts;
        for (const ZXing::Result& code : ZXing::ReadBarcodes(view, hints)) {
            // Takes the raw bytes rather than ZXing's own text conversion, which would have to
            // guess a character set when the code names none.
            texts.emplace_back(text_of(code.bytes()));
        }
        return texts;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace quilm::core::qr
