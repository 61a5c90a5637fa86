#include "os/thread.h"

#include <bit>

#include "os/windows/win32.h"

namespace quilm::os {

void name_this_thread(const std::string& name) {
    // Looked up by name, because early releases of Windows 10 lack it.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    if (const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")) {
        std::bit_cast<SetDescription>(found)(GetCurrentThread(), widen(name).value_or(L"").c_str());
    }
}

}  // namespace quilm::os
