/*
 * Encrypts and authenticates bytes with AES-256-GCM, under a key that lives in the keyring or in a
 * private file. Sealing obtains a key if none is held yet, and the state keeps it for later calls.
 * Unsealing tries the held key first, then looks in the home that the data itself names, and holds
 * whichever key fits. Failures are sorted into damaged data and a key out of reach, so a caller
 * can tell what is worth another try.
 */
#include "os/sealer.h"

#include <algorithm>
#include <optional>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "base/log.h"
#include "os/file.h"
#include "os/linux/keyring.h"

// Sealed data is "QuS1", one byte for where the key is kept, the nonce, the AES-256-GCM text and its tag.
namespace quilm::os {
namespace {

using keyring::Key;

constexpr log::Target kLog{"quilm_app::storage"};

constexpr std::string_view kMagic = "QuS1";
constexpr std::size_t kNonceBytes = 12;
// 4 + 1 + 12 = 17 bytes. With the tag, sealed data is never shorter than 33 bytes, even for empty
// input.
constexpr std::size_t kHeaderBytes = kMagic.size() + 1 + kNonceBytes;
constexpr std::size_t kTagBytes = 16;

// These values are written into the sealed data, so changing one would make existing data
// unrecognizable.
enum class KeyHome : std::uint8_t { Keyring = 'k', File = 'f' };

struct HeldKey {
    KeyHome home;
    Key key;
};

tl::unexpected<SealError> damaged(std::string text) {
    return fail(SealError{SealFailure::Damaged, std::move(text)});
}

tl::unexpected<SealError> out_of_reach(std::string text) {
    return fail(SealError{SealFailure::OutOfReach, std::move(text)});
}

template <std::size_t N>
std::optional<ByteArray<N>> random_bytes() {
    ByteArray<N> bytes{};
    return RAND_bytes(bytes.data(), N) == 1 ? std::optional(bytes) : std::nullopt;
}

enum class Direction { Open = 0, Seal = 1 };

// Works in place. The header is authenticated, and ends with the nonce.
bool apply_cipher(Direction direction, const Key& key, ByteView header, MutableByteView text,
                  MutableByteView tag) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> owner(EVP_CIPHER_CTX_new(),
                                                                                EVP_CIPHER_CTX_free);
    EVP_CIPHER_CTX* cipher = owner.get();
    const bool sealing = direction == Direction::Seal;
    int count = 0;
    // The order matters. The update with a null output feeds in the header as authenticated data,
    // before any text. When opening, the expected tag must be set before the final step, which
    // compares it; when sealing, the tag exists only after that step.
    return cipher != nullptr &&
           EVP_CipherInit_ex(cipher, EVP_aes_256_gcm(), nullptr, key.data(), header.last(kNonceBytes).data(),
                             static_cast<int>(direction)) == 1 &&
           EVP_CipherUpdate(cipher, nullptr, &count, header.data(), static_cast<int>(header.size())) == 1 &&
           EVP_CipherUpdate(cipher, text.data(), &count, text.data(), static_cast<int>(text.size())) == 1 &&
           (sealing || EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1) &&
           EVP_CipherFinal_ex(cipher, tag.data(), &count) == 1 &&
           (!sealing || EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) == 1);
}

SealResult<Bytes> seal_with(const HeldKey& held, ByteView plain) {
    // GCM loses its protection if a nonce repeats under one key, so every call draws a new one and
    // fails rather than go on without it.
    const auto nonce = random_bytes<kNonceBytes>();
    if (!nonce) {
        return out_of_reach("no random bytes");
    }
    const ByteArray<1> home{static_cast<std::uint8_t>(held.home)};
    // The zero bytes at the end reserve room for the tag, which the cipher writes there after
    // encrypting the text in place.
    Bytes sealed = concat({bytes_of(kMagic), home, *nonce, plain, ByteArray<kTagBytes>{}});
    const MutableByteView all(sealed);
    if (!apply_cipher(Direction::Seal, held.key, all.first(kHeaderBytes),
                      all.subspan(kHeaderBytes, plain.size()), all.last(kTagBytes))) {
        return out_of_reach("the cipher failed");
    }
    return sealed;
}

// Expects data that home_named_in has accepted: with fewer than 33 bytes the subtraction would
// wrap around. Text and tag are copied because the cipher overwrites its input, and the sealed
// bytes must stay whole for a try with another key.
std::optional<Bytes> open_with(const Key& key, ByteView sealed) {
    Bytes text = to_bytes(sealed.subspan(kHeaderBytes, sealed.size() - kHeaderBytes - kTagBytes));
    Bytes tag = to_bytes(sealed.last(kTagBytes));
    if (!apply_cipher(Direction::Open, key, sealed.first(kHeaderBytes), text, tag)) {
        return std::nullopt;
    }
    return text;
}

std::optional<KeyHome> home_named_in(ByteView sealed) {
    if (sealed.size() < kHeaderBytes + kTagBytes || !text_of(sealed).starts_with(kMagic)) {
        return std::nullopt;
    }
    const auto home = static_cast<KeyHome>(sealed[kMagic.size()]);
    return home == KeyHome::Keyring || home == KeyHome::File ? std::optional(home) : std::nullopt;
}

}  // namespace

struct Sealer::State {
    Result<keyring::Contents> look_in(KeyHome home, const KeyAccess& access) const {
        if (home == KeyHome::Keyring) {
            return keyring::look(access);
        }
        const auto content = read_file(key_file);
        // A missing file counts as empty content and so gives no key, which lets obtain_key make
        // one. Any other error must fail here, or a new key could replace one that merely could
        // not be read.
        if (!content && content.error().kind != IoErrorKind::NotFound) {
            return fail("the key file could not be read: " + content.error().text);
        }
        const auto key = to_array<Key{}.size()>(content.value_or(Bytes{}));
        return keyring::Contents{.exists = true, .keys = key ? std::vector{*key} : std::vector<Key>{}};
    }

    // The key is returned only once it has been stored. Otherwise data could be sealed with a key
    // that is lost when the process ends.
    Result<Key> make_key(KeyHome home, const KeyAccess& access) const {
        if (!access.may_create) {
            return fail("there is no key, and none may be made");
        }
        const auto key = random_bytes<Key{}.size()>();
        if (!key) {
            return fail("no random bytes");
        }
        if (home == KeyHome::Keyring) {
            return keyring::store(*key, access).map([&] { return *key; });
        }
        const auto stored = create_folder(key_file.parent_path(), Audience::UserOnly).and_then([&] {
            return replace_file(key_file, *key, Audience::UserOnly);
        });
        return stored ? Result<Key>(*key) : fail("the key file could not be written: " + stored.error().text);
    }

    Result<void> obtain_key(const KeyAccess& access) {
        KeyHome home = KeyHome::Keyring;
        auto found = look_in(home, access);
        // The file is used only when the lookup succeeds and reports that no keyring exists. A
        // lookup that fails ends the attempt instead, so a passing keyring fault does not move the
        // key to a file.
        if (found && !found->exists) {
            home = KeyHome::File;
            found = look_in(home, access);
        }
        if (!found) {
            return fail(found.error());
        }
        const auto key = found->keys.empty() ? make_key(home, access) : found->keys.front();
        return key.map([&](const Key& value) { hold({home, value}); });
    }

    void hold(const HeldKey& key) {
        // Nothing is held before the first key, so replacing a held key does not repeat the
        // warning.
        if (key.home == KeyHome::File && !held) {
            kLog.warn("storage: no keyring, so the key is kept in a file that only this user can read");
        }
        held = key;
    }

    fs::path key_file;
    std::optional<HeldKey> held;
};

Sealer::Sealer(fs::path key_folder) : state_(std::make_unique<State>()) {
    state_->key_file = std::move(key_folder /= "state.key");
}

Sealer::~Sealer() = default;

SealResult<Bytes> Sealer::seal(ByteView plain, const KeyAccess& access) {
    if (!state_->held) {
        if (const auto obtained = state_->obtain_key(access); !obtained) {
            return out_of_reach(obtained.error());
        }
    }
    return seal_with(*state_->held, plain);
}

SealResult<Bytes> Sealer::unseal(ByteView sealed, const KeyAccess& access) {
    const auto home = home_named_in(sealed);
    if (!home) {
        return damaged("not sealed data");
    }
    if (auto plain = state_->held ? open_with(state_->held->key, sealed) : std::nullopt) {
        return std::move(*plain);
    }
    // The home comes from the data, not from the held key: data sealed under a file key still
    // opens after a keyring has become available.
    const auto found = state_->look_in(*home, access);
    if (!found || !found->exists) {
        return out_of_reach(found ? "this session has no keyring" : found.error());
    }
    for (const Key& key : found->keys) {
        if (auto plain = open_with(key, sealed)) {
            // The key that worked replaces the held one, so later seals use it too.
            state_->hold({*home, key});
            return std::move(*plain);
        }
    }
    // Keys were found but none fits, so another try would not help. With no keys at all, a locked
    // keyring may still hide the right one, and only without such a keyring is the key taken as
    // gone.
    if (!found->keys.empty()) {
        return damaged("it does not open with the key");
    }
    return found->partly_locked ? out_of_reach("a keyring is locked") : damaged("its key is gone");
}

}  // namespace quilm::os
