/*
 * Checks where the sealing key is kept, in the keyring or else in the file state.key, and how
 * failures are told apart. OutOfReach stands for a key that may come back, Damaged for bytes that
 * can no longer be opened. The fixtures provide a private keyring or none, and the helpers seal
 * and unseal with a fresh Sealer, so a key has to come from storage and not from memory.
 */
#include <gmock/gmock.h>

#include "base/log.h"
#include "os/sealer.h"
#include "support/linux/private_keyring.h"

namespace quilm::os {
namespace {

const Bytes kPlain = to_bytes("a private text");

// Each call is a new run of the program, with a new sealer.
class KeyStorage : public testing::Test {
protected:
    SealResult<Bytes> seal(const KeyAccess& access = {.may_create = true}) {
        return Sealer(folder.path()).seal(kPlain, access);
    }

    SealResult<Bytes> unseal(ByteView sealed, const KeyAccess& access = {}) {
        return Sealer(folder.path()).unseal(sealed, access);
    }

    test::TempFolder folder;
};

class WithKeyring : public KeyStorage {
protected:
    test::PrivateKeyring keyring;
};

class WithoutKeyring : public KeyStorage {
protected:
    // A test may have installed a log handler that refers to its own local variables. This
    // replaces it before anything else can log.
    ~WithoutKeyring() override {
        log::install(log::Filter("off"), [](auto...) {});
    }

    test::NoKeyring no_keyring;
};

TEST_F(WithKeyring, KeepsOneKeyThereAndNothingOnDisk) {
    // There is no key yet and none may be made, so sealing has to fail.
    EXPECT_EQ(seal({.may_create = false}).error().kind, SealFailure::OutOfReach);
    const Bytes first = seal().value();
    keyring.restart();
    // Since this call may not create a key, it succeeds only if the first one outlived the
    // restart.
    const Bytes second = seal({.may_create = false}).value();
    EXPECT_EQ(unseal(first).value(), kPlain);
    EXPECT_EQ(unseal(second).value(), kPlain);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(WithKeyring, ALockedKeyringIsOutOfReachAndNoReasonForANewKey) {
    const Bytes sealed = seal().value();
    // This sealer fetches the key while the keyring is open and can go on sealing with it after
    // the lock. The new sealers below have to ask the keyring and fail.
    Sealer running(folder.path());
    ASSERT_TRUE(running.unseal(sealed));

    keyring.lock();
    EXPECT_EQ(unseal(sealed).error().kind, SealFailure::OutOfReach);
    EXPECT_EQ(unseal(sealed, {.may_prompt = true}).error().kind, SealFailure::OutOfReach);
    // Sealing may create a key here, but a second one beside the locked one is not wanted, neither
    // in the keyring nor on disk.
    EXPECT_EQ(seal().error().kind, SealFailure::OutOfReach);
    EXPECT_TRUE(running.seal(kPlain, {}));
    EXPECT_TRUE(fs::is_empty(folder.path()));

    keyring.restart();
    EXPECT_EQ(unseal(sealed).value(), kPlain);
}

TEST_F(WithKeyring, AServiceThatIsAwayIsOutOfReachButAnErasedKeyIsLost) {
    const Bytes sealed = seal().value();
    // A stopped service may return with the key, an erased key will not, so the same bytes go from
    // OutOfReach to Damaged.
    keyring.stop();
    EXPECT_EQ(unseal(sealed).error().kind, SealFailure::OutOfReach);
    keyring.erase();
    EXPECT_EQ(unseal(sealed).error().kind, SealFailure::Damaged);
}

TEST_F(WithKeyring, StillOpensWhatWasSealedBeforeThereWasOne) {
    // With the service away the key goes elsewhere, so unsealing must not look in the keyring
    // alone once it is back.
    keyring.stop();
    const Bytes sealed = seal().value();
    keyring.restart();
    EXPECT_EQ(unseal(sealed).value(), kPlain);
}

TEST_F(WithKeyring, AStopRequestIsNotMistakenForHavingNoKeyring) {
    std::stop_source stop;
    // The stop comes before the keyring is asked. Taking that for an absent keyring would put a
    // key file in the folder.
    stop.request_stop();
    EXPECT_EQ(seal({.may_create = true, .stop = stop.get_token()}).error().kind, SealFailure::OutOfReach);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(WithoutKeyring, KeepsTheKeyInAPrivateFileAndWarnsOnce) {
    std::vector<log::Level> lines;
    log::install(log::Filter(), [&](log::Level level, auto...) { lines.push_back(level); });
    Sealer sealer(folder / "data");
    // Of the four calls on this sealer the first is refused for want of a key and the others
    // succeed, yet only one warning may appear.
    EXPECT_FALSE(sealer.seal(kPlain, {.may_create = false}));
    ASSERT_TRUE(sealer.seal(kPlain, {.may_create = true}));
    ASSERT_TRUE(sealer.unseal(sealer.seal(kPlain, {}).value()));

    EXPECT_THAT(lines, testing::ElementsAre(log::Level::Warn));
    EXPECT_EQ(fs::status(folder / "data").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder / "data/state.key").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(WithoutKeyring, NoticesAnyChangedByte) {
    const Bytes sealed = seal().value();
    for (std::size_t index = 0; index < sealed.size(); ++index) {
        Bytes changed = sealed;
        // Flips the lowest bit of one byte at a time, so no position in the sealed bytes may go
        // unchecked.
        changed[index] ^= 1;
        EXPECT_EQ(unseal(changed).error().kind, SealFailure::Damaged) << index;
    }
}

TEST_F(WithoutKeyring, AMissingKeyFileIsLostButAnUnreadableOneIsOutOfReach) {
    const Bytes sealed = seal().value();
    fs::remove(folder / "state.key");
    EXPECT_EQ(unseal(sealed).error().kind, SealFailure::Damaged);
    // A folder in the key file's place exists but cannot be read, so the key is not known to be
    // lost.
    fs::create_directory(folder / "state.key");
    EXPECT_EQ(unseal(sealed).error().kind, SealFailure::OutOfReach);
}

}  // namespace
}  // namespace quilm::os
