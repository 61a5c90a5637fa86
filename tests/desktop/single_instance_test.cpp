/*
 * Checks that one program at a time holds a data folder and that later launches for the same
 * folder notify it. All instances live in this one process, with a temporary runtime folder
 * between them.
 */
#include "desktop/single_instance.h"

#include "qt_test.h"

namespace quilm::desktop {
namespace {

using Launch = SingleInstance::Launch;

class Instances : public test::QtTest {
protected:
    // The XDG specification wants the runtime folder open to its owner only.
    Instances() { fs::permissions(home.path(), fs::perms::owner_all); }

    test::TempFolder home;
    test::ScopedEnv runtime_folder{"XDG_RUNTIME_DIR", path_to_utf8(home.path())};
};

TEST_F(Instances, ASecondLaunchHandsOverToTheProgramThatHoldsTheSameFolder) {
    // Held in an optional so that the test can end the first program early.
    std::optional<SingleInstance> first(home / "data");
    ASSERT_EQ(first->claim(), Launch::First);
    int raised = 0;
    QObject::connect(&*first, &SingleInstance::launched_again, [&] { ++raised; });

    EXPECT_EQ(SingleInstance(home / "other").claim(), Launch::First);
    for (const int launches : {1, 2}) {
        EXPECT_EQ(SingleInstance(home / "data").claim(), Launch::HandedOver);
        // The handover succeeds before the first program has run its event loop; its signal comes
        // only once the loop runs, once for each launch.
        EXPECT_TRUE(comes_true([&] { return raised == launches; }));
    }

    // Ending the holder frees the folder, so the next launch is the first again.
    first.reset();
    EXPECT_EQ(SingleInstance(home / "data").claim(), Launch::First);
}

TEST_F(Instances, ADataFolderThatCannotBeMadeFailsTheStart) {
    // The parent of "data" is a plain file, so the folder cannot be created, and claim gives an
    // error and not a Launch.
    EXPECT_FALSE(SingleInstance(home.write("file", "") / "data").claim().has_value());
}

}  // namespace
}  // namespace quilm::desktop
