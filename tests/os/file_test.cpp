/*
 * Tries the file functions on real files in a temporary folder that each test gets anew. Most
 * tests prepare a state on disk, make one call and then look at what is left: contents, leftovers
 * and the kind of error.
 */
#include "os/file.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quilm::os {
namespace {

class Files : public testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(Files, TwoWritersFillOneFileThatIsRenamedWhileOpen) {
    {
        auto first = File::open_to_write(folder / "part").value();
        // Writing at 6 first leaves room for the six bytes of "hello ". Opening the file a second
        // time must not cut it, or "world" would be lost. The block closes both writers before the
        // result is read.
        ASSERT_TRUE(first.write_at(6, bytes_of("world")));
        auto second = File::open_to_write(folder / "part").value();
        ASSERT_TRUE(second.write_at(0, bytes_of("hello ")));
        ASSERT_TRUE(second.flush());
        ASSERT_TRUE(rename_without_replacing(folder / "part", folder / "Zoë 電話 📷.txt"));
    }
    EXPECT_EQ(folder.read("Zoë 電話 📷.txt"), "hello world");
}

TEST_F(Files, ReachesBeyondFourGibibytesAndNoticesAnEarlyEnd) {
    // 5 GiB is more than 32 bits can hold, so an offset that was cut on its way would land
    // elsewhere.
    constexpr std::uint64_t kFar = std::uint64_t{5} << 30;
    auto writer = File::open_to_write(folder / "big").value();
    ASSERT_TRUE(writer.write_at(kFar, bytes_of("tail")));
    const auto reader = File::open_to_read(folder / "big").value();
    EXPECT_EQ(reader.length().value(), kFar + 4);

    ByteArray<4> tail{};
    ASSERT_TRUE(reader.read_at(kFar, tail));
    EXPECT_EQ(text_of(tail), "tail");

    // Three of the four bytes remain, so a read that was fine before now ends early, even through
    // the reader opened earlier.
    ASSERT_TRUE(writer.set_length(kFar + 3));
    EXPECT_EQ(reader.read_at(kFar, tail).error().kind, IoErrorKind::UnexpectedEof);
}

TEST_F(Files, ReplacesAFileWholeOverALongerLeftover) {
    folder.write("state", "old");
    // The leftover is longer than "new"; written over without being cut, its tail would end up in
    // the result.
    folder.write("state.tmp", "left by a crash");
    ASSERT_TRUE(replace_file(folder / "state", bytes_of("new")));
    EXPECT_EQ(read_file(folder / "state").value(), to_bytes("new"));
    EXPECT_FALSE(fs::exists(folder / "state.tmp"));
}

TEST_F(Files, AFailedReplacementLeavesNoTrace) {
    // A folder with something in it cannot be replaced by a file, so the last step fails and the
    // staged file has to be removed again.
    folder.write("taken/inside", "kept");
    EXPECT_FALSE(replace_file(folder / "taken", folder / "staged", bytes_of("new")));
    EXPECT_EQ(folder.read("taken/inside"), "kept");
    EXPECT_FALSE(fs::exists(folder / "staged"));
}

TEST_F(Files, NeverRenamesOverAnotherFile) {
    const auto renamed = rename_without_replacing(folder.write("new", "new"), folder.write("old", "old"));
    EXPECT_EQ(renamed.error().kind, IoErrorKind::AlreadyExists);
    EXPECT_EQ(folder.read("old"), "old");
    EXPECT_EQ(folder.read("new"), "new");
}

TEST_F(Files, TellsAMissingFileFromAnUnreadableOne) {
    // With "missing/too" the parent is absent as well, for which Windows has another error code.
    // Both have to come out as NotFound.
    for (const char* name : {"missing", "missing/too"}) {
        const IoError error = read_file(folder / name).error();
        EXPECT_EQ(error.kind_name(), "NotFound");
        EXPECT_TRUE(error.text.ends_with(" (os error " + std::to_string(error.os_code.value()) + ")"));
    }
    // A folder exists but cannot be read as a file, which must not pass for a missing one.
    EXPECT_NE(read_file(folder.path()).error().kind, IoErrorKind::NotFound);
}

TEST_F(Files, MakesAndRemovesNestedFolders) {
    ASSERT_TRUE(create_folder(folder / "é/b", Audience::UserOnly));
    EXPECT_TRUE(fs::is_directory(folder / "é/b"));
    EXPECT_FALSE(create_folder(folder.write("é/b/file", "x")));
    EXPECT_TRUE(os::remove_all(folder / "é"));
    EXPECT_TRUE(fs::is_empty(folder.path()));
    // Removing what is already gone counts as success.
    EXPECT_TRUE(os::remove_all(folder / "é"));
}

}  // namespace
}  // namespace quilm::os
