#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <windows.h>

#include "base/io_error.h"

namespace quilm::os {

// Makes a `std::unique_ptr` deleter of the function that frees a resource.
template <auto release>
struct Release {
    void operator()(auto* resource) const { release(resource); }
};

using OwnedHandle = std::unique_ptr<void, Release<CloseHandle>>;

IoError system_error(DWORD code = GetLastError());

// None when the text is not valid in that code page.
std::optional<std::wstring> widen(std::string_view text, UINT code_page = CP_UTF8);
// None when the text holds half a surrogate pair.
std::optional<std::string> narrow(std::wstring_view text);

}  // namespace quilm::os
