/*
 * Converts text, paths and images, with UTF-8 for text and RGBA bytes for pixels.
 */
#pragma once

#include <string_view>

#include <QImage>
#include <QString>

#include "base/bytes.h"
#include "base/path.h"
#include "shell/image.h"

// Between Qt's types and ours.
namespace quilm::desktop {

inline QString to_qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString path_to_qt(const fs::path& path) {
    return to_qt(path_to_utf8(path));
}

inline fs::path path_from_qt(const QString& path) {
    return path_from_utf8(path.toStdString()).make_preferred();
}

// Borrows the image's memory: the view holds only while the image lives and its pixels stay put.
inline ByteView pixel_bytes(const shell::Image& image) {
    return {reinterpret_cast<const std::uint8_t*>(image.pixels.data()),
            image.pixels.size() * sizeof(shell::Rgba)};
}

inline QImage image_to_qt(const shell::Image& image) {
    // A QImage built on foreign pixels only refers to them; the copy gives it its own.
    return QImage(pixel_bytes(image).data(), image.width, image.height, QImage::Format_RGBA8888).copy();
}

inline shell::Image image_from_qt(const QImage& image) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const auto* pixels = reinterpret_cast<const shell::Rgba*>(rgba.constBits());
    // Rows have no padding at four bytes a pixel: 3 pixels take 12 bytes, already a multiple of
    // four. So all rows can be read as one run.
    return {rgba.width(), rgba.height(), {pixels, pixels + rgba.width() * rgba.height()}};
}

}  // namespace quilm::desktop
