#pragma once

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "base/path.h"

namespace quilm::test {

// A new, empty folder, which goes with all that it holds.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        do {
            path_ = fs::temp_directory_path() / ("quilm-test-" + std::to_string(random()));
        } while (!fs::create_directory(path_));
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

    const fs::path& path() const { return path_; }
    fs::path operator/(std::string_view name) const { return path_ / path_from_utf8(name); }

    // Makes the file, with any folders on the way to it.
    fs::path write(std::string_view name, std::string_view content) const {
        fs::path file = *this / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    // Empty when there is no such file.
    std::string read(std::string_view name) const {
        std::ifstream file(*this / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

private:
    fs::path path_;
};

}  // namespace quilm::test
