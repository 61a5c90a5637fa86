/*
 * Seals texts with the session's keyring switched off and checks that the result hides them,
 * differs each time and opens in a second Sealer on the same folder, while cut or foreign bytes
 * are reported as damaged.
 */
#include "os/sealer.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace quilm::os {
namespace {

class Sealing : public testing::Test {
protected:
    // Stands before the sealer so that the variable is already set when the sealer is made.
    test::ScopedEnv no_keyring{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
    test::TempFolder folder;
    Sealer sealer{folder.path()};
};

TEST_F(Sealing, HidesBytesThatTheNextRunCanOpen) {
    for (const std::string& plain : {std::string("a private text"), std::string(3 * kMiB, 'x')}) {
        const Bytes sealed = sealer.seal(bytes_of(plain), {.may_create = true}).value();
        // 14 characters are the whole short text, or a run of the long one.
        EXPECT_FALSE(text::contains(text_of(sealed), plain.substr(0, 14)));
        // The same text and key must not give the same bytes twice.
        EXPECT_NE(sealer.seal(bytes_of(plain), {}).value(), sealed);
        EXPECT_TRUE(Sealer(folder.path()).unseal(sealed).value() == to_bytes(plain));
    }
}

TEST_F(Sealing, CallsCutOrForeignBytesDamaged) {
    const Bytes sealed = sealer.seal(bytes_of("a private text"), {.may_create = true}).value();
    for (const ByteView bytes :
         {ByteView{}, ByteView(sealed).first(sealed.size() - 1), ByteView(sealed).first(9),
          bytes_of(R"({"plain":"JSON, which nobody has sealed"})")}) {
        EXPECT_EQ(sealer.unseal(bytes).error().kind, SealFailure::Damaged);
    }
}

}  // namespace
}  // namespace quilm::os
