/*
 * Balances a successful CoInitializeEx, S_FALSE included, with CoUninitialize on destruction.
 */
#include "os/com_scope.h"

#include <objbase.h>

namespace quilm::os {

ComScope::ComScope() : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}

ComScope::~ComScope() {
    if (entered_) {
        CoUninitialize();
    }
}

}  // namespace quilm::os
