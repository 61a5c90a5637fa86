/*
 * Checks which ids a photo may be stored under, and that a save either replaces a photo whole or
 * leaves the old one. The saves here report nothing, so each test judges them by a later read or
 * by the files on the disk.
 */
#include "app/photo_store.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quilm::app {
namespace {

TEST(PhotoStore, OnlyAHexadecimalIdBecomesAFileName) {
    const test::TempFolder folder;
    folder.write("00112233.jpg", "outside");
    const PhotoStore photos(folder.path());
    // The first id would reach the file written above, outside the photos folder. The others are a
    // digit short, in upper case, and empty.
    for (const char* id : {"../00112233", "0011223", "AABBCCDD", ""}) {
        photos.save(id, bytes_of("jpeg"));
        EXPECT_FALSE(photos.read(id)) << id;
    }
    EXPECT_TRUE(fs::is_empty(folder / "photos"));
    EXPECT_EQ(folder.read("00112233.jpg"), "outside");
}

TEST(PhotoStore, KeepsAPhotoWholeOrNotAtAll) {
    const test::TempFolder folder;
    const PhotoStore photos(folder.path());
    photos.save("00112233", bytes_of("first"));

    // A folder that is not empty takes the temporary file's name, so the new photo cannot be
    // written there and the first one must survive.
    folder.write("photos/00112233.jpg.tmp/in the way", "");
    photos.save("00112233", bytes_of("second"));
    EXPECT_EQ(photos.read("00112233"), to_bytes("first"));

    photos.clear();
    EXPECT_FALSE(photos.read("00112233"));
    // This save succeeds, so the clear also removed what was in the way.
    photos.save("00112233", bytes_of("third"));
    EXPECT_EQ(photos.read("00112233"), to_bytes("third"));
}

TEST(PhotoStore, AFolderRemovedWhileRunningComesBackWithTheNextRequest) {
    const test::TempFolder folder;
    const PhotoStore photos(folder.path());
    fs::remove_all(folder / "photos");
    // This photo is lost with the missing folder, but by the next save the folder is back.
    photos.save("00112233", bytes_of("lost"));
    EXPECT_FALSE(photos.read("00112233"));

    photos.save("00112233", bytes_of("kept"));
    EXPECT_EQ(photos.read("00112233"), to_bytes("kept"));
}

TEST(PhotoStore, LeavesAPhotoThatItHoldsAlreadyAlone) {
    const test::TempFolder folder;
    const PhotoStore photos(folder.path());
    photos.save("00112233", bytes_of("first"));
    // The second name keeps hold of the present file. Had the save put a new file in its place,
    // even with the same bytes, the two names would no longer be equivalent.
    fs::create_hard_link(folder / "photos/00112233.jpg", folder / "earlier");

    photos.save("00112233", bytes_of("first"));
    EXPECT_TRUE(fs::equivalent(folder / "photos/00112233.jpg", folder / "earlier"));
    photos.save("00112233", bytes_of("second"));
    EXPECT_EQ(photos.read("00112233"), to_bytes("second"));
}

}  // namespace
}  // namespace quilm::app
