#pragma once

#include <memory>
#include <stop_token>
#include <string>

#include "base/bytes.h"
#include "base/path.h"
#include "base/result.h"

namespace quilm::os {

enum class SealFailure {
    Damaged,     // will never open here: altered, another user's, or its key is gone for good
    OutOfReach,  // worth another try: a locked keyring, a service that does not answer
};

struct SealError {
    SealFailure kind;
    std::string text;
};

template <class T>
using SealResult = Result<T, SealError>;

// What a sealer may do to come by its key. Once it has the key it keeps it, and never blocks again.
struct KeyAccess {
    // Leave false while sealed data exists whose key may merely be out of reach.
    bool may_create = false;
    // The keyring may ask for its password, which blocks until the user answers or `stop` is requested.
    bool may_prompt = false;
    std::stop_token stop = {};
};

// Seals bytes so that only the current user can open them: with DPAPI on Windows; on Linux with a key in
// the Secret Service or, where there is none, in a private file in `key_folder`. For one thread at a time.
class Sealer {
public:
    explicit Sealer(fs::path key_folder);
    ~Sealer();

    SealResult<Bytes> seal(ByteView plain, const KeyAccess& access);
    // Never makes a key, whatever `access` allows.
    SealResult<Bytes> unseal(ByteView sealed, const KeyAccess& access = {});

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quilm::os
