/*
 * Checks how files reach the phone from a drop or the picker, how the log is saved, and which
 * files and folders are opened. The "link" and "files" views that a test sets on the fake app
 * decide much of this: whether a drop is sent or read as a pairing picture, and where received
 * files lie. The results are read from the commands given to the app, the paths given to the
 * opener and the files under home.
 */
#include "running_shell.h"
#include "shell/outgoing_files.h"
#include "shell/product.h"

namespace quilm::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

class Files : public RunningShell {
protected:
    std::vector<Json> drop(std::vector<fs::path> paths) {
        shell->on_drop(std::move(paths));
        // The drop's background work waits in the scheduler's queue, so it has to run before the
        // commands are taken.
        scheduler.settle();
        return take_commands();
    }

    Json save_log(const std::string& name, const std::vector<std::string>& lines = {}) {
        return invoke("save_log", {{"name", name}, {"lines", lines}});
    }

    std::string path(std::string_view name) const { return path_to_utf8(home / name); }
};

TEST_F(Files, ADropOffersItsFilesToAPairedPhone) {
    app.views["link"] = {{"paired", true}};
    shell->on_drag(true);
    const Json entry{{"mime", "image/jpeg"}, {"name", "Été.JPG"}, {"path", path("Été.JPG")}, {"size", 3}};
    // The folder and the missing file are left out without spoiling the rest. The type is found
    // although the extension is in capitals.
    EXPECT_THAT(drop({home.path(), home / "gone.txt", home.write("Été.JPG", "abc")}),
                ElementsAre(Json{{"cmd", "files_send"}, {"files", Json::array({entry})}}));
    EXPECT_THAT(window.events,
                ElementsAre(Json{{"ev", "drag"}, {"on", true}}, Json{{"ev", "drag"}, {"on", false}}));
    // When no file is left, no command is sent at all, rather than one with an empty list.
    EXPECT_THAT(drop({home.path()}), IsEmpty());
}

TEST_F(Files, BeforePairingTheFirstDroppedFileIsAPictureOfTheCode) {
    app.views["link"] = {{"paired", false}};
    // Chosen so that the result needs "+", "/" and padding: FB FF BF splits into the six-bit
    // values 62, 63, 62, 63, which give "+/+/", and the single byte 01 gives "AQ==".
    const fs::path picture = home.write("code.png", "\xFB\xFF\xBF\x01");
    EXPECT_THAT(drop({picture, home.write("other.png", "x")}),
                ElementsAre(Json{{"cmd", "pair_image"}, {"data", "+/+/AQ=="}}));
    // Just the first path counts. A folder there is not skipped in favour of the picture behind
    // it.
    EXPECT_THAT(drop({home.path(), picture}), IsEmpty());
    EXPECT_THAT(drop({}), IsEmpty());

    // The picture must be smaller than 20'000'000 bytes: one byte less is sent, and the exact
    // limit is not.
    fs::resize_file(picture, 19'999'999);
    EXPECT_EQ(drop({picture}).size(), 1U);
    fs::resize_file(picture, 20'000'000);
    EXPECT_EQ(drop({picture}).size(), 0U);
}

// No "link" view is set, so the answer is null, which must count neither as paired nor as
// unpaired.
TEST_F(Files, ADropIsIgnoredWhenTheRuntimeDoesNotAnswer) {
    EXPECT_THAT(drop({home.write("a.png", "x")}), IsEmpty());
}

// Case does not matter, so "Apk" is known. "a.zip.gz" goes by "gz" alone, which has no type of its
// own here. ".jpg" and "jpg" have no extension, since a leading dot belongs to the name.
TEST_F(Files, TheTypeComesFromTheLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.docx", "application/msword"},         {"a.pdf.Apk", "application/vnd.android.package-archive"},
        {"a.zip.gz", "application/octet-stream"}, {".jpg", "application/octet-stream"},
        {"jpg", "application/octet-stream"},
    };
    for (const auto& [name, mime] : cases) {
        EXPECT_EQ(shell::file_entry_for_path(home.write(name, "")).value()["mime"], mime) << name;
    }
}

TEST_F(Files, PickedFilesAreSentAndACancelSendsNothing) {
    invoke("files_pick");
    EXPECT_THAT(app.commands, IsEmpty());
    window.picked = {home.write("b", ""), home.write("a", "")};
    EXPECT_EQ(invoke("files_pick"), Json());
    ASSERT_THAT(app.commands, SizeIs(1));
    // The files keep the order in which they were picked, with no sorting.
    EXPECT_EQ(app.commands[0]["files"][0]["name"], "b");
    EXPECT_EQ(app.commands[0]["files"][1]["name"], "a");
}

TEST_F(Files, TheLogIsSavedInDownloadsAndShown) {
    EXPECT_EQ(save_log("Log_1-2", {"one", "two"}), path("Downloads/Log_1-2.txt"));
    // The product line comes first and the lines are joined by newlines, with none at the end.
    EXPECT_EQ(home.read("Downloads/Log_1-2.txt"), "Quilm for Windows 1.9.0\none\ntwo");
    EXPECT_THAT(opener.opened, ElementsAre("select " + path("Downloads/Log_1-2.txt")));

    // Saving under the same name replaces the earlier file. Without lines, the first line keeps
    // its newline.
    save_log("Log_1-2");
    EXPECT_EQ(home.read("Downloads/Log_1-2.txt"), "Quilm for Windows 1.9.0\n");
    // The dots are allowed because ".txt" is added to them, which makes a plain file name inside
    // Downloads.
    EXPECT_EQ(save_log(".."), path("Downloads/...txt"));
    // Sixty characters is the longest name accepted; the next test but one refuses 61.
    EXPECT_TRUE(save_log(std::string(60, 'a')).is_string());
}

TEST_F(Files, TheLogMakesTheDownloadsFolderWhenThereIsNone) {
    fs::remove(*folders.downloads);
    EXPECT_EQ(save_log("log", {"one"}), path("Downloads/log.txt"));
    EXPECT_EQ(home.read("Downloads/log.txt"), "Quilm for Windows 1.9.0\none");
    EXPECT_THAT(opener.opened, ElementsAre("select " + path("Downloads/log.txt")));
}

TEST_F(Files, ALogThatWasNotSavedSaysWhy) {
    for (const std::string& name :
         std::vector<std::string>{"", "a b", "../a", "a\\b", "é", std::string(61, 'a')}) {
        EXPECT_EQ(save_log(name)["rejected"], "bad file name") << name;
    }
    fs::remove(*folders.downloads);
    // A file in the folder's place makes creating it fail, and the system's own error number must
    // reach the answer.
    home.write("Downloads", "");
    EXPECT_THAT(json::text(save_log("log"), "rejected"), HasSubstr(" (os error "));
    // With no Downloads folder known at all, there is no path to try, so the reason is a different
    // one.
    folders.downloads.reset();
    restart();
    EXPECT_EQ(save_log("log")["rejected"], "unknown path");
    EXPECT_THAT(opener.opened, IsEmpty());
}

TEST_F(Files, OnlyAPlainNameIsSelectedInTheReceivedFolder) {
    invoke("files_show", {{"name", "a.jpg"}});
    EXPECT_THAT(opener.opened, IsEmpty()) << "the runtime named no folder";

    app.views["files"] = {{"folder", path("Downloads/Quilm")}};
    invoke("files_show", {{"name", "a, b.jpg"}});
    EXPECT_THAT(opener.opened, ElementsAre("select " + path("Downloads/Quilm/a, b.jpg")));
    // Nothing in this test made the folder, so the command itself creates it before showing the
    // file.
    EXPECT_TRUE(fs::is_directory(home / "Downloads/Quilm"));

    // A name that is missing, empty or could lead elsewhere, through a separator, dots or a drive
    // letter, is not used as a path. The received folder itself is opened instead.
    for (const Json& name : Json{nullptr, "", ".", "..", "/etc/passwd", "..\\x", "C:x"}) {
        opener.opened.clear();
        invoke("files_show", {{"name", name}});
        EXPECT_THAT(opener.opened, ElementsAre("open " + path("Downloads/Quilm"))) << name;
    }
}

TEST_F(Files, TheLicencesAndTheDownloadPageAreOpened) {
    invoke("licences_show");
    invoke("update_open");
    EXPECT_THAT(opener.opened, ElementsAre("open " + path("program/licences.txt"),
                                           "browse " + std::string(product::kDownloadPage)));
}

// The folder's name stays the same in both cases, and just its parent changes.
TEST_F(Files, WithoutDownloadsReceivedFilesGoToTheDataFolder) {
    EXPECT_EQ(folders.received_files(), home / "Downloads/Quilm");
    folders.downloads.reset();
    EXPECT_EQ(folders.received_files(), home / "data/Quilm");
}

}  // namespace
}  // namespace quilm::test
