#include "shell/outgoing_files.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/json.h"
#include "base/text.h"
#include "core/crypto.h"
#include "os/file.h"
#include "shell/log.h"

namespace quilm::shell {
namespace {

constexpr std::uintmax_t kPairingPictureLimit = 20'000'000;  // the first size that is too large

struct FileType {
    std::string_view extension;
    std::string_view mime;
};

constexpr FileType kFileTypes[] = {
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".png", "image/png"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".heic", "image/heic"},
    {".mp4", "video/mp4"},
    {".m4v", "video/mp4"},
    {".mov", "video/quicktime"},
    {".mkv", "video/x-matroska"},
    {".mp3", "audio/mpeg"},
    {".m4a", "audio/mp4"},
    {".wav", "audio/wav"},
    {".pdf", "application/pdf"},
    {".txt", "text/plain"},
    {".zip", "application/zip"},
    {".apk", "application/vnd.android.package-archive"},
    {".doc", "application/msword"},
    {".docx", "application/msword"},
    {".xls", "application/vnd.ms-excel"},
    {".xlsx", "application/vnd.ms-excel"},
};

std::string_view mime_of(const fs::path& path) {
    const std::string extension = text::ascii_lower(path_to_utf8(path.extension()));
    const auto* type = std::ranges::find(kFileTypes, extension, &FileType::extension);
    return type != std::end(kFileTypes) ? type->mime : "application/octet-stream";
}

std::optional<std::uintmax_t> regular_file_size(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? std::nullopt : std::optional(size);
}

void send_pairing_picture(App& app, const fs::path& path) {
    const auto size = regular_file_size(path);
    if (!size || *size >= kPairingPictureLimit) {
        return;
    }
    if (const auto picture = os::read_file(path); picture && picture->size() < kPairingPictureLimit) {
        app.command({{"cmd", "pair_image"}, {"data", core::crypto::b64_encode_standard(*picture)}});
    }
}

}  // namespace

std::optional<Json> file_entry_for_path(const fs::path& path) {
    const auto size = regular_file_size(path);
    if (!size) {
        return std::nullopt;
    }
    return Json{
        {"mime", mime_of(path)},
        {"name", text::lossy(path_to_utf8(path.filename()))},
        {"path", text::lossy(path_to_utf8(path))},
        {"size", *size},
    };
}

void send_dropped_files(App& app, std::span<const fs::path> paths) {
    Json files = Json::array();
    for (const fs::path& path : paths) {
        if (auto entry = file_entry_for_path(path)) {
            files.push_back(std::move(*entry));
        }
    }
    if (!files.empty()) {
        app.command({{"cmd", "files_send"}, {"files", std::move(files)}});
    }
}

void handle_drop(App& app, std::span<const fs::path> paths) {
    const auto paired = json::find_bool(app.view("link", ""), "paired");
    if (!paired) {
        kLog.warn("drop: link state unavailable, ignoring drop");
    } else if (*paired) {
        send_dropped_files(app, paths);
    } else if (!paths.empty()) {
        send_pairing_picture(app, paths.front());
    }
}

}  // namespace quilm::shell
