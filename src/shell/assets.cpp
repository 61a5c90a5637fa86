/*
 * Answers the webview's requests from a table of Brotli-compressed files. Assets::serve finds the
 * entry for a path, unpacks it, and names its type; an HTML page also gets the content security
 * policy written into it. That policy is built from a fixed part and the script hashes of the
 * whole table.
 */
#include "shell/assets.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <brotli/decode.h>

#include "base/bytes.h"
#include "base/percent.h"
#include "shell/log.h"

namespace quilm::shell {
namespace {

// Holds no script-src, which content_security_policy adds. The picture and ipc sources are listed
// both as schemes and as hosts under localhost, so that either form of address may load.
constexpr std::string_view kPolicy =
    "default-src 'self'; "
    "img-src 'self' data: http://quilm-photo.localhost quilm-photo: http://quilm-thumb.localhost "
    "quilm-thumb:; "
    "style-src 'self' 'unsafe-inline'; "
    "connect-src 'self' ipc: http://ipc.localhost";

constexpr std::string_view kHtml = "text/html";

std::string_view mime_of(std::string_view key) {
    constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {".html", kHtml}, {".js", "text/javascript"}, {".css", "text/css"}, {".png", "image/png"}};
    for (const auto& [extension, mime] : kTypes) {
        if (key.ends_with(extension)) {
            return mime;
        }
    }
    return "application/octet-stream";
}

// Gives a path the form of the table's keys: "/" becomes "/index.html", and "docs/" becomes
// "/docs". The slashes go before decoding, so an encoded one is not stripped.
std::string key_of(std::string_view path) {
    if (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    if (path.starts_with('/')) {
        path.remove_prefix(1);
    }
    return "/" + (path.empty() ? "index.html" : percent::decode(path));
}

std::optional<std::string> decompress(const Asset& asset) {
    // The table must give the exact unpacked length: with too small a size decoding fails, and the
    // text is not shortened afterwards.
    std::string content(asset.size, '\0');
    std::size_t size = content.size();
    const ByteView packed = bytes_of(asset.brotli);
    if (BrotliDecoderDecompress(packed.size(), packed.data(), &size,
                                reinterpret_cast<std::uint8_t*>(content.data())) !=
        BROTLI_DECODER_RESULT_SUCCESS) {
        return std::nullopt;
    }
    return content;
}

// The webview takes no headers from us, so the policy goes into the page. It governs only what follows it,
// hence its place right after the first tag, the doctype.
void insert_policy(std::string& page, std::string_view policy) {
    // For a page that begins <!doctype html>, the mark is at 14 and the tag goes in at 15. Without
    // any mark, npos + 1 wraps to 0, the start. The policy stands in double quotes, so it may
    // contain none.
    page.insert(page.find('>') + 1,
                fmt::format(R"(<meta http-equiv="Content-Security-Policy" content="{}">)", policy));
}

}  // namespace

std::optional<Assets::Response> Assets::serve(std::string_view request_path) const {
    const Asset* asset = find(request_path);
    auto body = asset ? decompress(*asset) : std::nullopt;
    if (!body) {
        return std::nullopt;
    }
    // Taken from the key that was found, not from the request: "/about" may have led to
    // "/about.html".
    const std::string_view mime = mime_of(asset->key);
    if (mime == kHtml) {
        insert_policy(*body, content_security_policy());
    }
    return Response{mime, std::move(*body)};
}

std::string Assets::content_security_policy() const {
    // script-src has to stay the last directive, since the hashes are appended to it.
    std::string policy = std::string(kPolicy) + "; script-src 'self'";
    for (const Asset& asset : table_) {
        if (!asset.script_hash.empty()) {
            policy.append(" ").append(asset.script_hash);
        }
    }
    return policy;
}

const Asset* Assets::find(std::string_view request_path) const {
    const std::string key = key_of(request_path);
    // The order matters: "/a" tries "/a", "/a.html", "/a/index.html" and then "/index.html". Null
    // is left for a table without a main page. The pointer leads into the table's own storage.
    for (const std::string& candidate : {key, key + ".html", key + "/index.html", key_of("")}) {
        if (const auto asset = std::ranges::find(table_, candidate, &Asset::key); asset != table_.end()) {
            return &*asset;
        }
        kLog.debug("assets: there is no {}", candidate);
    }
    return nullptr;
}

}  // namespace quilm::shell
