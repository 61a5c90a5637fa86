// Outside the fuzz build, a fuzz target is a test that runs it on each input it once failed on, and on the
// seeds it starts from.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> cases() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(QUILM_TEST_DIR) / "cases" / QUILM_FUZZ_TARGET)) {
        files.push_back(entry.path());
    }
    std::ranges::sort(files);
    return files;
}

class Replay : public testing::TestWithParam<fs::path> {};

TEST_P(Replay, RunsThrough) {
    std::ifstream file(GetParam(), std::ios::binary);
    ASSERT_TRUE(file) << GetParam();
    const std::vector<char> input{std::istreambuf_iterator<char>(file), {}};
    // A fault aborts the whole test, under the sanitizers as well as without them.
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Replay, testing::ValuesIn(cases()),
                         [](const auto& info) { return QUILM_FUZZ_TARGET "_" + info.param.stem().string(); });

}  // namespace
