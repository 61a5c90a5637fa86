/*
 * Draws a small picture over a window's taskbar button, or removes it. Setting one checks the
 * pixels, turns them into an icon and passes that to apply, which talks to the taskbar through
 * COM; clearing calls apply with no icon.
 */
#include "os/windows/taskbar.h"

#include <bit>
#include <type_traits>
#include <utility>

#include "os/windows/win32.h"

#include <shobjidl.h>
#include <wrl/client.h>

namespace quilm::os {
namespace {

constexpr std::size_t kBytesPerPixel = 4;

using Icon = std::unique_ptr<std::remove_pointer_t<HICON>, Release<DestroyIcon>>;

// Keeps COM up on this thread, whether or not the caller has started it.
class Apartment {
public:
    Apartment() = default;
    Apartment(const Apartment&) = delete;

    ~Apartment() {
        // Each successful start needs its own stop, even where COM was already running. A start
        // refused because the thread uses another mode must not be undone.
        if (SUCCEEDED(entered_)) {
            CoUninitialize();
        }
    }

private:
    HRESULT entered_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
};

Icon make_icon(ByteView rgba, int side) {
    Bytes bgra = to_bytes(rgba);
    for (std::size_t pixel = 0; pixel < bgra.size(); pixel += kBytesPerPixel) {
        // Windows wants blue first, so red and blue change places: 1 2 3 4 becomes 3 2 1 4.
        std::swap(bgra[pixel], bgra[pixel + 2]);
    }
    // The alpha channel decides what shows; the one-bit mask only has to be there and be large enough.
    const Bytes mask(bgra.size());
    return Icon(CreateIcon(nullptr, side, side, 1, kBytesPerPixel * 8, mask.data(), bgra.data()));
}

Result<void> apply(WindowHandle window, HICON icon) {
    // Declared before the taskbar pointer, so that the pointer is released while COM is still up.
    const Apartment apartment;
    Microsoft::WRL::ComPtr<ITaskbarList3> taskbar;
    HRESULT result =
        CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&taskbar));
    if (SUCCEEDED(result)) {
        // The interface requires this call before its others.
        result = taskbar->HrInit();
    }
    if (SUCCEEDED(result)) {
        result = taskbar->SetOverlayIcon(std::bit_cast<HWND>(window), icon, nullptr);
    }
    return SUCCEEDED(result) ? Result<void>() : fail(system_error(static_cast<DWORD>(result)).text);
}

}  // namespace

Result<void> set_taskbar_overlay(WindowHandle window, ByteView rgba, int side) {
    // The sign is checked first, because side is converted to an unsigned type in the product. A
    // side of 16 needs 1024 bytes.
    if (side <= 0 || rgba.size() != kBytesPerPixel * side * side) {
        return fail("the pixels do not fill the square");
    }
    const Icon icon = make_icon(rgba, side);
    return icon ? apply(window, icon.get()) : fail(system_error().text);
}

Result<void> clear_taskbar_overlay(WindowHandle window) {
    return apply(window, nullptr);
}

}  // namespace quilm::os
