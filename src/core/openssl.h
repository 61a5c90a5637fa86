#pragma once

#include <memory>

#include <openssl/bn.h>
#include <openssl/evp.h>

// What the files that call OpenSSL share. No other header includes this one.
namespace quilm::core::openssl {

// Stops the program. It is for what no input can bring about, and after which nothing is safe.
[[noreturn]] void broken(const char* reason);

inline void check(int status) {
    if (status != 1) {
        broken("the cryptographic library failed");
    }
}

template <class T>
T* checked(T* made) {
    check(made != nullptr ? 1 : 0);
    return made;
}

template <auto Free>
struct Deleter {
    void operator()(auto* object) const { Free(object); }
};

template <class T, auto Free>
using Owned = std::unique_ptr<T, Deleter<Free>>;

using Number = Owned<BIGNUM, BN_clear_free>;

}  // namespace quilm::core::openssl
