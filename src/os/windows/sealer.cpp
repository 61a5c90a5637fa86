#include "os/sealer.h"

#include "os/windows/win32.h"

#include <wincrypt.h>

namespace quilm::os {
namespace {

DATA_BLOB blob_of(ByteView bytes) {
    return {static_cast<DWORD>(bytes.size()), const_cast<BYTE*>(bytes.data())};
}

Bytes take(const DATA_BLOB& blob) {
    const std::unique_ptr<BYTE, Release<LocalFree>> owner(blob.pbData);
    return {blob.pbData, blob.pbData + blob.cbData};
}

// Whether Windows objects to the bytes or their key, rather than being unable to look just now.
bool blames_the_data(DWORD code) {
    const auto result = static_cast<HRESULT>(code);
    return code == ERROR_INVALID_DATA || code == ERROR_INVALID_PARAMETER || result == NTE_BAD_DATA ||
           result == NTE_BAD_KEY || result == NTE_BAD_KEY_STATE;
}

}  // namespace

// Windows keeps the key, with the user's account.
struct Sealer::State {};

Sealer::Sealer(fs::path /*key_folder*/) {}

Sealer::~Sealer() = default;

SealResult<Bytes> Sealer::seal(ByteView plain, const KeyAccess& /*access*/) {
    DATA_BLOB input = blob_of(plain);
    DATA_BLOB output{};
    if (!CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr, 0, &output)) {
        return fail(SealError{SealFailure::OutOfReach, system_error().text});
    }
    return take(output);
}

SealResult<Bytes> Sealer::unseal(ByteView sealed, const KeyAccess& /*access*/) {
    DATA_BLOB input = blob_of(sealed);
    DATA_BLOB output{};
    if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, 0, &output)) {
        const DWORD code = GetLastError();
        const auto kind = blames_the_data(code) ? SealFailure::Damaged : SealFailure::OutOfReach;
        return fail(SealError{kind, system_error(code).text});
    }
    return take(output);
}

}  // namespace quilm::os
