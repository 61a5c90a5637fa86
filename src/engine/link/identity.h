#pragma once

#include <optional>

#include "base/bytes.h"
#include "core/crypto.h"

namespace quilm::engine {

struct Saved;

// This computer's long-term key, and the key of the phone that it is paired with.
class Identity {
public:
    // Makes a key, and puts it into `saved`, when there is no usable one.
    Identity(Saved& saved, core::Random& random);

    const core::P256Secret& secret() const { return secret_; }

    bool paired() const;

    // Nothing when no phone is paired, or what is stored of it is no base64.
    std::optional<Bytes> phone_key() const;

private:
    const Saved& saved_;
    core::P256Secret secret_;
};

}  // namespace quilm::engine
