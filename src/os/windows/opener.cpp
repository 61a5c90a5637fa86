#include "os/opener.h"

#include "os/windows/spawn.h"

namespace quilm::os {
namespace {

// Explorer reads its own command line: it splits it at commas outside quotes, and knows no escapes.
Result<void> start_explorer(const std::wstring& option, const std::wstring& target) {
    if (target.empty() || target.find(L'"') != std::wstring::npos) {
        return fail("not a name that Explorer can be given");
    }
    const auto root = system_root();
    if (!root) {
        return fail("SystemRoot is not set");
    }
    return spawn(*root / "explorer.exe", option + L'"' + target + L'"').map([](const OwnedHandle&) {});
}

// Empty when the path is no path. A forward slash would begin an option.
std::wstring explorer_form(const fs::path& path) {
    std::error_code ignored;
    return fs::absolute(path, ignored).make_preferred().native();
}

}  // namespace

Result<void> open_path(const fs::path& path) {
    return start_explorer(L"", explorer_form(path));
}

Result<void> show_in_folder(const fs::path& file) {
    return start_explorer(L"/select,", explorer_form(file));
}

Result<void> open_web_page(std::string_view address) {
    if (!address.starts_with("https://")) {
        return fail("not a web address");
    }
    return start_explorer(L"", widen(address).value_or(L""));
}

}  // namespace quilm::os
