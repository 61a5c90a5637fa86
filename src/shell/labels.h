#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace quilm::shell {

// The texts of the tray and the toasts. The pages send them in the user's language; until they do, and for
// any that they leave out, the English ones stand.
class NativeLabels {
public:
    using Texts = std::map<std::string, std::string, std::less<>>;

    NativeLabels() = default;
    explicit NativeLabels(Texts texts) : texts_(std::move(texts)) {}

    std::string native_label(std::string_view key) const;
    std::string native_label_count(std::string_view key, std::int64_t count) const;
    std::string update_label(std::string_view version) const;

private:
    Texts texts_;
};

}  // namespace quilm::shell
