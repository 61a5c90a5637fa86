/*
 * Runs file transfers both ways between the app's workers and a phone server that the fixture
 * holds, and checks what was reported, what lies on the disks and what the server was asked. A
 * test lays out files with on_phone or on_computer, sets faults on the server, starts a transfer
 * with accept, fetch or send, and reads its reports through end. Reports of successive transfers
 * come through one queue and are sorted by serial into an Outcome each, so waiting for one
 * transfer loses nothing of another. The folder and the number of links are taken at the start, so
 * a test changes them before it.
 */
#include <cstdlib>
#include <map>
#include <set>

#include "app/ft/ft_service.h"
#include "app/ft/ledger.h"
#include "files/failing_flush.h"
#include "files/ft_fixture.h"
#include "files/no_threads.h"
#include "files/small_disk.h"
#include "phone/files/library.h"

namespace quilm::test {
namespace {

using engine::TransferReport;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using testing::UnorderedElementsAre;
using Fault = phone::FileFault::Kind;

constexpr std::uint64_t kSegment = app::Segment::kSize;
// Two whole segments and a last one of 1000 bytes. With segments of 8388608 bytes that makes
// 16778216, the size listed for "large" below.
constexpr std::uint64_t kThreeSegments = 2 * kSegment + 1000;

// All that a transfer reported.
struct Outcome {
    // Of done, progress and missing the latest report stands, whereas shown, listed and notes
    // gather what each report brings.
    TransferReport::Done done;
    TransferReport::Progress progress;
    std::vector<std::uint64_t> shown;  // every report's bytes
    std::vector<std::string> listed;
    std::vector<std::string> notes;
    std::uint64_t missing = 0;
    int answered = 0;

    void take(const TransferReport::Answered&) { ++answered; }
    void take(const TransferReport::Progress& news) {
        progress = news;
        shown.push_back(news.bytes);
    }
    void take(const TransferReport::Done& news) { done = news; }
    void take(const TransferReport::Missing& news) { missing = news.count; }
    void take(const TransferReport::Note& news) { notes.push_back(news.text); }
    void take(const TransferReport::FileList& news) {
        // Appends, so a second list adds to the first instead of replacing it.
        for (const auto& [name, size] : news.files) {
            listed.push_back(fmt::format("{} {}", name, size));
        }
    }
};

bool same_content(const fs::path& a, const fs::path& b) {
    return os::read_file(a).value() == os::read_file(b).value();
}

class Transfer : public FtFixture {
protected:
    // The phone's file is called `id`, both on its shelf and on the disk.
    engine::RemoteItem on_phone(const std::string& id, std::uint64_t size, const std::string& name = {}) {
        // A new seed for each call gives each file noise of its own. Bytes of another file, or of
        // an earlier version under the same id, therefore do not pass for the right content.
        phone::write_noise(disk / id, size, ++seed);
        const engine::RemoteItem item{id, name.empty() ? id : name, size};
        claim_size(item, static_cast<std::int64_t>(size));
        return item;
    }

    // Puts the item on the shelf with a listed size that need not match the content. Tests call it
    // after on_phone, which has already listed the true size; -1 stands for a size that the phone
    // does not know.
    void claim_size(const engine::RemoteItem& item, std::int64_t size) {
        server.shelf().put(
            {.id = item.id, .name = item.name, .content = disk / item.id, .listed_size = size});
    }

    engine::ChosenFile on_computer(const std::string& name, std::uint64_t size) {
        phone::write_noise(disk / name, size, ++seed);
        // The size is noted here, so a test can shrink or remove the file afterwards and still
        // send it with the old size.
        return {path_to_utf8(disk / name), name, "text/plain", size};
    }

    void start(engine::TransferStart start) {
        // Serials count up from 1, and the latest one is what end and expect_failure look at.
        // Whatever the caller set for these three fields is overwritten.
        start.serial = ++serial;
        start.folder = path_to_utf8(downloads);
        start.two_links = two_links;
        workers->apply(std::move(start));
    }
    void accept(std::vector<std::string> ids) {
        // Names no items, so the transfer has to ask the phone for its list first; fetch passes
        // the items along and needs no list.
        start({.target = new_session(std::move(ids)), .receive = true});
    }
    void fetch(std::vector<engine::RemoteItem> items) {
        start({.target = new_session(), .items = std::move(items), .receive = true});
    }
    void send(std::vector<engine::ChosenFile> files) {
        start({.target = new_session(), .files = std::move(files)});
    }

    // Reads reports until the Done of this transfer, filing those of others on the way. The
    // outcome is kept, so a later call for the same transfer returns it again without waiting.
    Outcome end_of(std::uint32_t transfer) {
        while (!ended.contains(transfer)) {
            file(next_report());
        }
        return outcomes[transfer];
    }
    Outcome end() { return end_of(serial); }

    // The bytes that the transfer shows from now on: reports that were already on their way are passed over.
    std::uint64_t shown_now() {
        // Empties the queue first, since reports in it may be older than the step that the test
        // has just taken.
        while (const auto event = events.try_receive()) {
            file(std::get<TransferReport>(*event));
        }
        // The first may have been counted before now.
        for (int fresh = 0; fresh < 2;) {
            // Relies on progress being reported again and again even while no bytes move or the
            // transfer is paused. Without that, next_report would run out of patience here.
            const TransferReport report = next_report();
            fresh += std::holds_alternative<TransferReport::Progress>(report.news) ? 1 : 0;
            file(report);
        }
        return outcomes[serial].progress.bytes;
    }

    std::vector<std::string> downloaded() const {
        std::vector<std::string> names;
        std::error_code no_folder;
        // With the error code a folder that does not exist gives an empty list instead of an
        // exception. Unfinished part files are listed too, so an empty result also shows that none
        // was left behind. The order is that of the file system.
        for (const auto& entry : fs::directory_iterator(downloads, no_folder)) {
            names.push_back(path_to_utf8(entry.path().filename()));
        }
        return names;
    }

    // Works just for files saved under their id, not for those that were given another name.
    bool arrived_here(const std::string& id) const { return same_content(disk / id, downloads / id); }
    bool arrived_on_phone() {
        // Takes one received file off the queue without waiting, so call it after the transfer has
        // ended, once for each file expected. The name tells which original to compare with, so
        // the order of arrival does not matter.
        const phone::ReceivedFile file = received.try_receive().value();
        return file.mime == "text/plain" && same_content(disk / file.name, file.path);
    }

    void expect_failure(std::string_view why) {
        const Outcome outcome = end();
        EXPECT_FALSE(outcome.done.ok);
        EXPECT_EQ(outcome.done.why, why);
        EXPECT_THAT(outcome.done.saved, IsEmpty());
        // Holds only if the folder was empty before the transfer, as this counts files that the
        // test put there as well.
        EXPECT_THAT(downloaded(), IsEmpty());
    }

    // Not created here. A test may point it elsewhere before it starts a transfer.
    fs::path downloads = disk / "Downloads" / "Quilm";
    bool two_links = false;
    std::uint32_t serial = 0;

private:
    TransferReport next_report() { return std::get<TransferReport>(events.receive_for(kPatience).value()); }

    void file(const TransferReport& report) {
        // Done must be the last report of its transfer. The serial enters the set only after its
        // own Done has been filed, so that one does not trip the check.
        EXPECT_FALSE(ended.contains(report.serial)) << "a report after the last";
        // Each kind of news needs a take in Outcome that accepts it, or this does not compile.
        std::visit([&](const auto& news) { outcomes[report.serial].take(news); }, report.news);
        if (std::holds_alternative<TransferReport::Done>(report.news)) {
            ended.insert(report.serial);
        }
    }

    std::uint64_t seed = 0;
    std::map<std::uint32_t, Outcome> outcomes;
    std::set<std::uint32_t> ended;
};

class EitherCipher : public Transfer, public testing::WithParamInterface<core::CipherKind> {
protected:
    EitherCipher() { cipher = GetParam(); }

    // Sizes at the edges: nothing, one byte, one byte past 512 KiB, exactly one segment, and three
    // segments of which the last is short. The map sorts by name, which is the order that the
    // listing is checked in.
    const std::map<std::string, std::uint64_t> sizes = {{"empty", 0},
                                                        {"byte", 1},
                                                        {"chunk", 512 * kKiB + 1},
                                                        {"segment", kSegment},
                                                        {"large", kThreeSegments}};
    // The 2 is the one byte of "byte" and the one that "chunk" has beyond 512 KiB.
    const std::uint64_t total = 512 * kKiB + 2 + kSegment + kThreeSegments;
};

INSTANTIATE_TEST_SUITE_P(Files, EitherCipher,
                         testing::Values(core::CipherKind::Aes256Gcm, core::CipherKind::ChaCha20Poly1305));

TEST_P(EitherCipher, ReceivesAnOfferWholeThroughCutConnections) {
    std::vector<std::string> ids;
    for (const auto& [name, size] : sizes) {
        ids.push_back(on_phone(name, size).id);
    }
    server.add_fault({{{"op", "list"}}, Fault::Cut});
    // Cuts the second segment of "large" twice. With the cut list before it, three connections are
    // lost, hence three notes numbered 1 to 3.
    server.add_fault({{{"id", "large"}, {"off", kSegment}}, Fault::Cut, 2});
    accept(ids);

    const Outcome outcome = end();
    ASSERT_TRUE(outcome.done.ok) << outcome.done.why;
    EXPECT_EQ(outcome.answered, 1);
    EXPECT_THAT(outcome.listed,
                ElementsAre("byte 1", "chunk 524289", "empty 0", "large 16778216", "segment 8388608"));
    EXPECT_THAT(outcome.notes, ElementsAre(HasSubstr("), try 1"), HasSubstr("try 2"), HasSubstr("try 3")));
    // Bytes that had to be fetched again after a cut are not counted twice.
    EXPECT_EQ(outcome.progress.bytes, total);
    EXPECT_EQ(outcome.progress.files, sizes.size());
    EXPECT_THAT(outcome.done.saved, testing::Contains(path_to_utf8(downloads / "large")));
    EXPECT_THAT(downloaded(), testing::UnorderedElementsAreArray(ids));
    for (const std::string& id : ids) {
        EXPECT_TRUE(arrived_here(id)) << id;
    }
    // The first segment was asked for just once, so the cuts in the second did not throw it away.
    EXPECT_THAT(server.requests({{"id", "large"}, {"off", 0}}),
                ElementsAre(Json{{"op", "get"}, {"id", "large"}, {"off", 0}, {"len", kSegment}}));
    EXPECT_TRUE(all_hung_up());
}

TEST_P(EitherCipher, SendsFilesWholeThroughCutConnections) {
    std::vector<engine::ChosenFile> files;
    for (const auto& [name, size] : sizes) {
        files.push_back(on_computer(name, size));
    }
    server.add_fault({{{"name", "large"}, {"off", kSegment}}, Fault::Cut, 2});
    send(files);

    const Outcome outcome = end();
    ASSERT_TRUE(outcome.done.ok) << outcome.done.why;
    EXPECT_THAT(outcome.notes, SizeIs(2));
    EXPECT_EQ(outcome.progress.bytes, total);
    EXPECT_EQ(outcome.progress.files, sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_TRUE(arrived_on_phone());
    }
    EXPECT_THAT(server.requests({{"name", "large"}, {"off", 0}}), SizeIs(1));
    EXPECT_TRUE(all_hung_up());
}

TEST_P(EitherCipher, NoNumberOfPausesFailsATransferEitherWay) {
    // More than the seven lost tries that end a transfer in ADamagedSegmentNeverBecomesAFile, so
    // the transfers would fail here if a pause counted as a try.
    constexpr int kPauses = 8;
    const auto pause_again_and_again = [&] {
        // Each transfer asks for offset 0 nine times, for its eight stalled tries and the one that
        // goes through. The second transfer therefore starts counting at 9 * (2 - 1) = 9.
        const std::size_t earlier = (kPauses + 1) * (serial - 1);
        for (std::size_t pause = 1; pause <= kPauses; ++pause) {
            ASSERT_TRUE(eventually([&] { return server.requests({{"off", 0}}).size() == earlier + pause; }));
            workers->apply(engine::TransferPause{});
            // Every other time the resume waits until the connections are gone; in between it
            // follows the pause at once and may overtake the hanging up.
            if (pause % 2 == 0) {
                ASSERT_TRUE(all_hung_up());
            }
            workers->apply(engine::TransferResume{});
        }
        const Outcome outcome = end();
        EXPECT_TRUE(outcome.done.ok);
        EXPECT_THAT(outcome.notes, IsEmpty());
        EXPECT_EQ(outcome.progress.bytes, kMiB);
    };
    server.add_fault({{{"op", "get"}}, Fault::Stall, kPauses});
    fetch({on_phone("in", kMiB)});
    pause_again_and_again();
    EXPECT_TRUE(arrived_here("in"));

    server.add_fault({{{"op", "put"}}, Fault::Stall, kPauses});
    send({on_computer("out", kMiB)});
    pause_again_and_again();
    EXPECT_TRUE(arrived_on_phone());
}

TEST_F(Transfer, UsesAsManyConnectionsAsTheFilesAreWorth) {
    const auto connections_for = [&](std::vector<engine::RemoteItem> items, int expected) {
        const int before = server.connections_accepted();
        fetch(std::move(items));
        EXPECT_TRUE(stalled(expected));
        workers->apply(engine::TransferStop{});
        expect_failure("stopped");
        EXPECT_TRUE(stalled(0));
        EXPECT_EQ(server.connections_accepted() - before, expected + 1) << "with the one that dialled";
    };
    // More stalls than the test can use up, so each connection that gets a request holds on to it
    // and can be counted.
    server.add_fault({{{"op", "get"}}, Fault::Stall, 100});
    const auto small = on_phone("small", kMiB - 1);
    const auto large = on_phone("large", kSegment + 1);
    connections_for({small, small}, 1);
    // One byte over a segment makes two segments, and so two connections. Two such files have four
    // segments but stay at three connections, or at two with two_links.
    connections_for({large}, 2);
    connections_for({large, large}, 3);
    two_links = true;
    connections_for({large, large}, 2);
}

TEST_F(Transfer, WaitsOutAPauseThatThePhoneAnswers) {
    server.set_paused(true);
    fetch({on_phone("a", 10)});
    ASSERT_TRUE(eventually([&] { return !server.requests({}).empty(); }));
    ASSERT_TRUE(all_hung_up());
    server.set_paused(false);
    workers->apply(engine::TransferResume{});

    const Outcome outcome = end();
    EXPECT_TRUE(outcome.done.ok);
    EXPECT_THAT(outcome.notes, IsEmpty());
    // One request that was answered with the pause and one after the resume. Nothing was asked in
    // between, and the pause left no note of a lost connection.
    EXPECT_THAT(server.requests({}), SizeIs(2));
}

TEST_F(Transfer, APausedRefusalCutsEveryConnectionAtOnce) {
    two_links = true;
    // Holds the second connection in the middle segment while the first moves segment 0 and goes
    // on to the last one, where it is told "paused". The stalled connection must then be cut as
    // well, though it heard no refusal itself.
    server.add_fault({{{"off", kSegment}}, Fault::Stall, 100});
    refuse({{"off", 2 * kSegment}}, "paused");
    fetch({on_phone("a", kThreeSegments)});
    // The second connection is in the middle of its segment by the time the first has moved one whole.
    ASSERT_TRUE(eventually([&] { return !server.requests({{"off", 2 * kSegment}}).empty(); }));
    EXPECT_TRUE(all_hung_up());
    EXPECT_THAT(server.requests({}), SizeIs(3)) << "it waits for the phone's word";

    workers->apply(engine::TransferStop{});
    const Outcome outcome = end();
    EXPECT_EQ(outcome.done.why, "stopped");
    EXPECT_THAT(outcome.notes, IsEmpty());
}

TEST_F(Transfer, ShownProgressNeverGoesBackNorPastTheTotal) {
    // Each try breaks off: halfway and silent, halfway and cut, and silent from the start.
    server.add_fault({{{"op", "get"}}, Fault::Stall});
    server.add_fault({{{"op", "get"}}, Fault::Cut});
    server.add_fault({{{"op", "get"}}, Fault::Answer, 1, {{"size", kMiB}}});
    // The faults are used up in this order, one by each request, and the fourth request goes
    // through.
    fetch({on_phone("a", kMiB)});
    ASSERT_TRUE(stalled(1));
    EXPECT_EQ(shown_now(), kMiB / 2);

    workers->apply(engine::TransferPause{});
    ASSERT_TRUE(all_hung_up());
    EXPECT_EQ(shown_now(), kMiB / 2) << "paused";
    workers->apply(engine::TransferResume{});
    ASSERT_TRUE(eventually([&] { return server.requests({{"op", "get"}}).size() == 3; }));
    // The third try has brought nothing yet, but the half shown before stays.
    EXPECT_EQ(shown_now(), kMiB / 2) << "after a lost connection";

    workers->apply(engine::TransferPause{});
    workers->apply(engine::TransferResume{});
    const Outcome outcome = end();
    EXPECT_TRUE(outcome.done.ok);
    // Only the cut counts as a lost connection; the two tries ended by a pause leave no note.
    EXPECT_THAT(outcome.notes, SizeIs(1));
    EXPECT_TRUE(std::ranges::is_sorted(outcome.shown));
    EXPECT_EQ(outcome.shown.back(), kMiB);
}

TEST(FtService, DoesNotWaitForAResumeThatHasAlreadyCome) {
    app::FtService service;
    const auto run = service.wait_to_run().value();
    // The resume comes after the run began and before the pause that this run asks for. If the
    // pause won, the last wait_to_run would block, with nobody left to resume.
    service.resume();
    service.pause_unless_resumed_during(run);
    EXPECT_TRUE(service.wait_to_run());
}

TEST_F(Transfer, ConfirmsASentFileAgainWithoutSendingItAgain) {
    server.add_fault({{{"op", "done"}}, Fault::Cut});
    send({on_computer("a", 10)});
    EXPECT_EQ(end().progress.files, 1);
    EXPECT_TRUE(arrived_on_phone());
    // The content went over once; only the closing "done" was repeated after the cut.
    EXPECT_THAT(server.requests({{"op", "put"}}), SizeIs(1));
}

TEST_F(Transfer, ADamagedSegmentNeverBecomesAFile) {
    const struct {
        Fault fault;
        std::string why;
        std::uint64_t shown;  // by each try alike, so it is shown once
    } cases[] = {{Fault::WrongHash, "segment hash wrong", 1000},
                 {Fault::Short, "segment short", 500},
                 {Fault::Long, "segment long", 1000}};
    for (const auto& [fault, why, shown] : cases) {
        // Seven faults are just what one transfer uses up before it fails, so none is left over
        // for the next case.
        server.add_fault({{{"op", "get"}}, fault, 7});
        fetch({on_phone("a", 1000)});
        expect_failure(why);
        EXPECT_THAT(end().notes,
                    testing::AllOf(SizeIs(7), testing::Contains("connection lost (" + why + "), try 7")));
        EXPECT_EQ(end().progress.bytes, shown);
    }
}

TEST_F(Transfer, BytesPastASegmentDoNotSpoilTheNextOne) {
    // By the last of these tries the second segment has long been verified.
    server.add_fault({{{"off", 0}}, Fault::Long, 2});
    // The second segment has 100 bytes. Surplus bytes of the first would land on them in the file
    // if they were written, and no later try would put them right.
    fetch({on_phone("a", kSegment + 100)});
    EXPECT_TRUE(end().done.ok);
    EXPECT_TRUE(arrived_here("a"));
}

TEST_F(Transfer, AFileOfUnknownSizeKeepsNothingOfAnEarlierTry) {
    claim_size(on_phone("a", 4000), -1);
    server.add_fault({{{"op", "get"}}, Fault::Stall});
    accept({"a"});
    ASSERT_TRUE(eventually([&] {
        const auto parts = downloaded();
        // Half of the 4000 bytes has reached the part file, the only entry in the folder.
        return !parts.empty() && fs::file_size(downloads / parts.front()) == 2000;
    }));
    // The new version is shorter than what is already on the disk. If the part file were not
    // emptied, 1900 old bytes would trail behind the 100 new ones.
    claim_size(on_phone("a", 100), -1);
    workers->apply(engine::TransferPause{});
    workers->apply(engine::TransferResume{});

    EXPECT_TRUE(end().done.ok);
    EXPECT_TRUE(arrived_here("a"));
    EXPECT_THAT(server.requests({{"op", "get"}, {"len", -1}}), SizeIs(2));
}

TEST_F(Transfer, FetchesAFileAnewThatShrinksHalfway) {
    server.add_fault({{{"off", kSegment}}, Fault::Stall});
    fetch({on_phone("a", kThreeSegments)});
    // Three requests with one connection left open mean that the first and last segments are
    // finished and only the stalled one remains.
    ASSERT_TRUE(
        eventually([&] { return server.requests({}).size() == 3 && server.connections_open() == 1; }));
    workers->apply(engine::TransferPause{});
    ASSERT_TRUE(all_hung_up());
    on_phone("a", 300);
    workers->apply(engine::TransferResume{});

    const Outcome outcome = end();
    EXPECT_TRUE(outcome.done.ok);
    EXPECT_THAT(outcome.notes, IsEmpty());
    // The first segment, the last one and half of the stalled one: 8388608 + 1000 + 4194304 =
    // 12583912. The figure stays there although the file now has 300 bytes.
    EXPECT_EQ(outcome.progress.bytes, kSegment + 1000 + kSegment / 2) << "what was shown before it shrank";
    EXPECT_TRUE(arrived_here("a"));
    EXPECT_THAT(server.requests({{"off", 0}, {"len", 0}}), SizeIs(1));
}

TEST_F(Transfer, GivesUpOnAFileThatKeepsChanging) {
    // Each answer gives a size unlike the one before, beginning with the 10 that was listed. A
    // fifth request would meet no fault and could succeed, so the transfer has to give up by the
    // fourth.
    for (const int size : {1, 2, 3, 4}) {
        server.add_fault({{{"op", "get"}}, Fault::Answer, 1, {{"size", size}}});
    }
    fetch({on_phone("a", 10)});
    expect_failure("a file keeps changing");
}

TEST_F(Transfer, AnOffersWrongSizesCostNeitherMemoryNorBytes) {
    // Reserving memory or disk space by this claim could not succeed, and stopping at the claimed
    // 10 would truncate the other file.
    claim_size(on_phone("huge", 100), std::numeric_limits<std::int64_t>::max());
    claim_size(on_phone("understated", 100), 10);
    accept({"huge", "understated"});
    EXPECT_TRUE(end().done.ok);
    EXPECT_TRUE(arrived_here("huge"));
    EXPECT_TRUE(arrived_here("understated"));
}

TEST_F(Transfer, AnOfferThatIsNotListedInFullIsSavedButNoSuccess) {
    server.add_fault({{{"op", "list"}}, Fault::Answer, 1, Json::object()});
    accept({});
    expect_failure("incomplete");

    on_phone("a", 10);
    // The first item lacks name and size and is listed as "file 0"; the second lacks an id,
    // without which it cannot be asked for, and is dropped.
    const Json items = {{{"id", "a"}}, {{"name", "no id"}}};
    server.add_fault({{{"op", "list"}}, Fault::Answer, 1, {{"items", items}, {"more", true}}});
    accept({});
    const Outcome outcome = end();
    EXPECT_FALSE(outcome.done.ok);
    EXPECT_THAT(outcome.listed, ElementsAre("file 0"));
    EXPECT_TRUE(same_content(disk / "a", path_from_utf8(outcome.done.saved.at(0))));
}

TEST_F(Transfer, SkipsPickedFilesThatAreGoneAndFailsWhenAllAre) {
    // Never put on the shelf. It spans three segments, yet is counted as one missing file below.
    const engine::RemoteItem gone{"gone", "gone", kThreeSegments};
    fetch({gone});
    expect_failure("missing");

    fetch({gone, on_phone("a", 10)});
    const Outcome outcome = end();
    EXPECT_TRUE(outcome.done.ok);
    EXPECT_EQ(outcome.missing, 1);
    EXPECT_THAT(downloaded(), ElementsAre("a"));
}

TEST_F(Transfer, EndsAtOnceOnARefusalThatWillNotPass) {
    on_phone("a", 10);
    for (const std::string word : {"perm", "space", "missing"}) {
        refuse({{"op", "get"}}, word);
        accept({"a"});
        expect_failure(word);
    }
    // A word that the app does not know is treated like a lost connection and tried again, while
    // the three above end the transfer with the word as the reason.
    refuse({{"op", "get"}}, "odd");
    accept({"a"});
    EXPECT_THAT(end().notes, ElementsAre("connection lost (phone said odd), try 1"));
}

TEST_F(Transfer, SavesUnderSafeNamesAndReplacesNothing) {
    disk.write("Downloads/Quilm/photo.jpg", "mine");
    disk.write("Downloads/Quilm/.quilm-abcdef-0.part", "another transfer's");
    // The link leads nowhere, so a check that follows links would take the name for free, and
    // writing through it would create "elsewhere". The name must count as taken, which moves the
    // new files on to (3) and (4).
    fs::create_symlink(disk / "elsewhere", downloads / "photo (2).jpg");
    fetch(
        {on_phone("a", 10, "../../photo.jpg"), on_phone("b", 20, "C:\\photo.jpg"), on_phone("c", 30, "..")});

    EXPECT_THAT(end().done.saved, SizeIs(3));
    EXPECT_THAT(downloaded(), UnorderedElementsAre("photo.jpg", "photo (2).jpg", "photo (3).jpg",
                                                   "photo (4).jpg", "file", ".quilm-abcdef-0.part"));
    EXPECT_EQ(disk.read("Downloads/Quilm/photo.jpg"), "mine");
    EXPECT_TRUE(same_content(disk / "b", downloads / "photo (4).jpg"));
    EXPECT_FALSE(fs::exists(disk / "elsewhere"));
}

TEST_F(Transfer, AFullDiskIsReportedAndLeftAsItWas) {
    const SmallDisk small;
    const auto folder = small.folder();
    if (!folder) {
        // On a CI machine a missing mount fails the test, so that it is not skipped there
        // unnoticed.
        ASSERT_EQ(std::getenv("CI"), nullptr) << "this system does not let a user mount a file system";
        GTEST_SKIP() << "this system does not let a user mount a file system in a namespace";
    }
    // The disk has one megabyte and the file about sixteen. The mount lasts only as long as
    // `small`, which therefore has to outlive the transfer.
    downloads = *folder;
    fetch({on_phone("a", kThreeSegments)});
    expect_failure("pc_full");
}

TEST_F(Transfer, AFileThatCannotBeFlushedIsNotSaved) {
    const FailingFlush failing;
    fetch({on_phone("a", 10)});
    expect_failure("pc_write");
}

TEST_F(Transfer, ReportsWhatCannotBeWrittenOrRead) {
    // A plain file stands where the parent folder should be, so the download folder cannot be
    // created.
    downloads = disk.write("a file", "") / "Quilm";
    fetch({on_phone("a", 10)});
    expect_failure("pc_write");

    const auto file = on_computer("b", 1000);
    // One byte less than when the file was chosen is enough to fail the transfer.
    fs::resize_file(disk / "b", 999);
    send({file});
    expect_failure("pc_read");
    fs::remove(disk / "b");
    send({file});
    expect_failure("pc_read");
    EXPECT_EQ(received.size(), 0);
}

TEST_F(Transfer, ANewTransferStopsTheOneBefore) {
    server.add_fault({{{"id", "old"}}, Fault::Stall});
    fetch({on_phone("old", 1000)});
    ASSERT_TRUE(stalled(1));
    // The pause belongs to the old transfer: it must neither keep that one from ending nor hold up
    // the new one.
    workers->apply(engine::TransferPause{});
    fetch({on_phone("new", 10)});
    EXPECT_TRUE(end().done.ok);
    EXPECT_EQ(end_of(serial - 1).done.why, "stopped");
    EXPECT_THAT(downloaded(), ElementsAre("new"));
}

TEST_F(Transfer, LeavesNothingBehindWhenTheProgramEnds) {
    server.add_fault({{{"op", "get"}}, Fault::Stall});
    fetch({on_phone("a", 1000)});
    // Waits for the part file, as otherwise there might be nothing to clean up yet.
    ASSERT_TRUE(eventually([&] { return !downloaded().empty(); }));
    workers.reset();
    EXPECT_THAT(downloaded(), IsEmpty());
}

TEST_F(Transfer, SaysSoWhenItCannotStart) {
    start({.receive = true});
    expect_failure("could not start");

    const NoThreads no_threads;
    accept({});
    expect_failure("could not start");
}

TEST_F(Transfer, DialsEachAddressOnceAndDoesNotWaitForASilentOne) {
    engine::FtTarget target = new_session();
    const Ipv4 silent_address = Ipv4::from_octets(127, 0, 0, 2);
    // Listens but does not accept. The system still completes the connection, so the dialler gets
    // through and then hears nothing.
    const auto silent = net::TcpListener::bind({silent_address, target.port}).value();
    target.addresses.assign(1000, silent_address);
    target.addresses.insert(target.addresses.end(), 1000, net::kLoopback);
    start({.target = target, .files = {on_computer("a", 10)}});
    EXPECT_TRUE(end().done.ok);
    // One connection that dialled and one that carries the file, in spite of a thousand copies of
    // the address.
    EXPECT_EQ(server.connections_accepted(), 2);
}

TEST_F(Transfer, TellsWhyThePhoneWasUnreachable) {
    app::FtTiming one_wave = patient_timing();
    // A second wave would begin only after twice the time that a test waits for a report, so the
    // reasons are those of a single wave.
    one_wave.between_waves = 2 * kPatience;
    use(one_wave);
    engine::FtTarget target = new_session();
    target.key = {};
    for (std::uint32_t i = 1; i <= 5000; ++i) {
        target.addresses.push_back({net::kLoopback.bits + i});
    }
    start({.target = target, .receive = true});
    expect_failure("unreachable (connect ConnectionRefused, not our phone (proof wrong))");
}

TEST_F(Transfer, KeepsDiallingUntilItIsStopped) {
    const engine::FtTarget target = new_session();
    // The phone still accepts connections but no longer knows the session, so each dial gets
    // through without being answered as a transfer.
    server.close_session(target.transfer_id);
    start({.target = target, .receive = true});
    ASSERT_TRUE(eventually([&] { return server.connections_accepted() >= 3; }));
    workers->apply(engine::TransferStop{});
    expect_failure("stopped");
    EXPECT_EQ(end().answered, 0);
}

}  // namespace
}  // namespace quilm::test
