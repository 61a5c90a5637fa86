/*
 * Checks what only a Windows build has: the icons, version and manifest inside the test program
 * itself, the overlay on a taskbar button, the user's folders, Unicode environment variables and
 * thread names. The results are mostly read back through the Windows API, independently of the
 * code under test.
 */
#include <bit>

#include <gmock/gmock.h>

#include "os/environment.h"
#include "os/thread.h"
#include "os/windows/taskbar.h"
#include "os/windows/win32.h"

namespace quilm::os {
namespace {

ByteView resource(WORD id, LPCSTR type) {
    // A null module means the running program. Its resources stay in memory as long as it runs, so
    // the view needs no release.
    const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type);
    const void* bytes = LockResource(LoadResource(nullptr, found));
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(nullptr, found)};
}

TEST(Resources, HoldSixPngIcons) {
    constexpr std::size_t kHeaderBytes = 6;
    constexpr std::size_t kEntryBytes = 14;
    constexpr std::size_t kPngWidthAt = 16;
    const ByteView group = resource(32512, RT_GROUP_ICON);
    std::vector<std::uint32_t> sides;
    // Six icons make 6 + 6 * 14 = 90 bytes, with entries at 6, 20 and so on up to 76. The last two
    // bytes of an entry name the resource that holds its image.
    for (std::size_t entry = kHeaderBytes; entry < group.size(); entry += kEntryBytes) {
        const ByteView png =
            resource(from_le<std::uint16_t>(group.subspan(entry + kEntryBytes - 2)), RT_ICON);
        ASSERT_TRUE(text_of(png).starts_with("\x89PNG"));
        // A PNG has its width at byte 16, after the signature and the start of its first chunk,
        // with the high byte first.
        sides.push_back(from_be<std::uint32_t>(png.subspan(kPngWidthAt)));
    }
    EXPECT_THAT(sides, testing::ElementsAre(16, 32, 48, 64, 128, 256));
}

TEST(Resources, HoldTheVersionAndTheManifest) {
    Bytes block = to_bytes(resource(VS_VERSION_INFO, RT_VERSION));
    const auto value_of = [&](const std::wstring& name) {
        void* value = nullptr;
        UINT length = 0;
        // The value points into block, so it is copied before it is returned. A name that is not
        // found leaves the length at 0 and gives an empty string.
        VerQueryValueW(block.data(), (L"\\StringFileInfo\\040904B0\\" + name).c_str(), &value, &length);
        return std::wstring(length > 0 ? static_cast<const wchar_t*>(value) : L"");
    };
    EXPECT_EQ(value_of(L"CompanyName"), L"quilmapp");
    EXPECT_EQ(value_of(L"ProductName"), L"Quilm");
    EXPECT_EQ(value_of(L"FileVersion"), L"1.9.0");
    EXPECT_THAT(std::string(text_of(resource(1, RT_MANIFEST))), testing::HasSubstr("Common-Controls"));
}

TEST(Taskbar, TakesASquareOfPixelsAndGivesItUp) {
    // The desktop window is there without the test having to make one.
    const auto window = std::bit_cast<WindowHandle>(GetDesktopWindow());
    const Bytes pixels(16 * 16 * 4, 0xEF);
    EXPECT_TRUE(set_taskbar_overlay(window, pixels, 16));
    EXPECT_TRUE(clear_taskbar_overlay(window));
    // The buffer has 16 * 16 * 4 = 1024 bytes, but a side of 17 needs 1156, so the call has to
    // refuse it.
    EXPECT_FALSE(set_taskbar_overlay(window, pixels, 17));
}

TEST(WindowsEnvironment, KnowsTheUsersFoldersAndReadsVariablesAsUnicode) {
    EXPECT_EQ(app_data_folder().value().filename(), "Roaming");
    EXPECT_EQ(downloads_folder().value().filename(), "Downloads");

    SetEnvironmentVariableW(L"QUILM_TEST", L"Zoë 📷");
    EXPECT_EQ(environment_variable("QUILM_TEST"), "Zoë 📷");
    // A variable that is set but empty differs from one that is absent.
    SetEnvironmentVariableW(L"QUILM_TEST", L"");
    EXPECT_EQ(environment_variable("QUILM_TEST"), "");
    // Half of a surrogate pair has no form in UTF-8, so there is no value to return.
    SetEnvironmentVariableW(L"QUILM_TEST", L"half \xD83D");
    EXPECT_EQ(environment_variable("QUILM_TEST"), std::nullopt);
}

TEST(WindowsThread, CarriesItsName) {
    using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription");
    PWSTR name = nullptr;
    // The thread is joined at the end of this statement, so the name is there when it is compared.
    // Windows allocates that string, and LocalFree gives it back.
    ASSERT_TRUE(
        start_thread("quilm-lan", [&] { std::bit_cast<GetDescription>(found)(GetCurrentThread(), &name); }));
    EXPECT_STREQ(name, L"quilm-lan");
    LocalFree(name);
}

}  // namespace
}  // namespace quilm::os
