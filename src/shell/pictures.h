#pragma once

#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "shell/host.h"

// The pictures that the pages load by address, each kind through a scheme of its own. All are JPEG.
namespace quilm::shell::pictures {

constexpr std::string_view kPhotoScheme = "quilm-photo";
constexpr std::string_view kThumbScheme = "quilm-thumb";

// A contact's photo, by the path of its address, which is not decoded.
std::optional<Bytes> photo(App& app, std::string_view path);

// A small picture of one of the phone's items: "/i-12" is the item "i:12". This may wait for the phone.
std::optional<Bytes> thumb(App& app, std::string_view path);

}  // namespace quilm::shell::pictures
