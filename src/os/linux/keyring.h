#pragma once

#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "os/sealer.h"

// The sealing key's place in the desktop's Secret Service. Every failure here is worth another try.
namespace quilm::os::keyring {

using Key = ByteArray<32>;

struct Contents {
    bool exists = false;         // false: no service, or one without a default keyring
    bool partly_locked = false;  // a locked keyring may hide its items, so there may be further keys
    std::vector<Key> keys;
};

// Fails when the default keyring stays locked or the service does not answer.
Result<Contents> look(const KeyAccess& access);

Result<void> store(const Key& key, const KeyAccess& access);

}  // namespace quilm::os::keyring
