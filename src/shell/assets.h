#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quilm::shell {

// One file of the pages, as the build embeds it.
struct Asset {
    std::string_view key;  // its path: "/app.js"
    std::size_t size = 0;
    std::string_view brotli;
    std::string_view script_hash;  // "'sha256-…'", for scripts only
};

// Serves the pages from inside the program.
class Assets {
public:
    struct Response {
        std::string_view mime;
        std::string body;
    };

    explicit Assets(std::span<const Asset> table) : table_(table) {}

    // A path that names nothing gives the main page. Every page carries the content security policy.
    std::optional<Response> serve(std::string_view request_path) const;

    std::string content_security_policy() const;

private:
    const Asset* find(std::string_view request_path) const;

    std::span<const Asset> table_;
};

}  // namespace quilm::shell
