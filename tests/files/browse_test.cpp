#include <future>

#include "app/ft/thumb_cache.h"
#include "core/picture.h"
#include "files/ft_fixture.h"
#include "files/no_threads.h"
#include "phone/files/library.h"

namespace quilm::test {
namespace {

using engine::BrowseClosed;
using engine::BrowseListed;
using engine::BrowseNotListed;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::SizeIs;
using Fault = phone::FileFault::Kind;

class Browsing : public FtFixture {
protected:
    Browsing() { phone::stock_library(server.shelf(), disk / "library", {.photos = 3}, 1'700'000'000'000); }

    std::string open() {
        const engine::FtTarget target = new_session();
        workers->apply(engine::BrowseOpen{target});
        return target.transfer_id;
    }

    void ask_page(std::uint32_t request, std::uint64_t before = 0) {
        workers->apply(engine::BrowsePage{"photo", before, request, 2});
    }

    template <class Report>
    Report next() {
        return std::get<Report>(events.receive_for(kPatience).value());
    }

    std::future<std::optional<Bytes>> ask_thumb(const std::string& id) {
        return std::async(std::launch::async, [this, id] { return workers->thumb(id); });
    }

    [[nodiscard]] bool woken(int times) {
        return eventually([&] { return wakes == times; });
    }

    Bytes thumb_on_phone(const std::string& id) { return server.shelf().find(id)->thumb; }
};

TEST_F(Browsing, PagesOverOneChannelWhichOutlivesARefusal) {
    open();
    ask_page(1);
    const auto first = next<BrowseListed>();
    EXPECT_THAT(first, FieldsAre(SizeIs(2), 1, true, false));

    refuse({{"op", "list"}}, "perm");
    ask_page(2);
    EXPECT_THAT(next<BrowseNotListed>(), FieldsAre("perm", 2));

    ask_page(3, first.items.back().added);
    const auto second = next<BrowseListed>();
    EXPECT_THAT(second, FieldsAre(SizeIs(1), 3, false, false));
    EXPECT_EQ(second.items.at(0).name, "IMG_0003.jpg");
    EXPECT_EQ(server.connections_accepted(), 2) << "the one that dialled, and the channel";

    workers->apply(engine::BrowseStop{});
    EXPECT_TRUE(all_hung_up());
    ask_page(4);
    EXPECT_THAT(next<BrowseNotListed>(), FieldsAre("over", 4));
}

TEST_F(Browsing, ReadsAPageLeniently) {
    server.add_fault(
        {{{"op", "list"}}, Fault::Answer, 1, *json::parse(R"({"partial": true, "more": 1, "items": [
        {"id": "v:1", "name": "a", "size": 1, "ts": 2, "added": 3, "dur": 1500},
        {"id": 2}, 7, {"id": "v:3", "name": 5, "size": -1, "ts": 1.5, "dur": -1}]})")});
    open();
    ask_page(1);
    EXPECT_THAT(next<BrowseListed>(), FieldsAre(ElementsAre(FieldsAre(1500, "v:1", "a", 1, 2, 3),
                                                            FieldsAre(std::nullopt, "v:3", "file", 0, 0, 0)),
                                                1, false, true));
}

TEST_F(Browsing, ReportsALostChannelOnlyWhenItWasAFreshOne) {
    open();
    server.add_fault({{{"op", "list"}}, Fault::Cut});
    ask_page(1);
    next<BrowseNotListed>();
    ask_page(2);
    next<BrowseListed>();
    server.add_fault({{{"op", "list"}}, Fault::Cut});
    ask_page(3);
    next<BrowseListed>();
}

TEST_F(Browsing, DoesNotReuseAChannelThatHasLainTooLong) {
    app::FtTiming timing = patient_timing();
    timing.pooled = {};
    use(timing);
    open();
    for (const std::uint32_t request : {1, 2}) {
        ask_page(request);
        next<BrowseListed>();
    }
    EXPECT_EQ(server.connections_accepted(), 3);
}

TEST_F(Browsing, RunsThreeRequestsAtOnceAndEndsThemAllWithTheirConnection) {
    server.add_fault({{{"op", "list"}}, Fault::Stall, 5});
    open();
    for (std::uint32_t request = 1; request <= 5; ++request) {
        ask_page(request);
    }
    ASSERT_TRUE(stalled(3));
    open();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(next<BrowseNotListed>().reason, "over");
    }
    EXPECT_THAT(server.requests({}), SizeIs(3));
}

TEST_F(Browsing, ReportsAQuietConnection) {
    app::FtTiming timing = patient_timing();
    timing.quiet = std::chrono::milliseconds(20);
    use(timing);
    const std::string session = open();
    EXPECT_THAT(next<BrowseClosed>(), FieldsAre(session, "quiet for a minute"));
}

TEST_F(Browsing, OutlivesWorkersThatCannotStart) {
    {
        const NoThreads no_threads;
        open();
        ask_page(1);
    }
    EXPECT_THAT(next<BrowseNotListed>(), FieldsAre("could not start", 1));
    ask_page(2);
    next<BrowseListed>();
}

TEST_F(Browsing, WakesThePhoneForASmallPictureAndKeepsItUntilThePhoneIsForgotten) {
    auto waiting = ask_thumb("i:1");
    ASSERT_TRUE(woken(1));
    open();
    const Bytes picture = waiting.get().value();
    EXPECT_EQ(picture, thumb_on_phone("i:1"));
    EXPECT_EQ(core::picture::decode_grey(picture).value().width, 240);
    EXPECT_EQ(workers->thumb("d:42"), std::nullopt);

    workers->apply(engine::BrowseStop{.clear_cache = false});
    EXPECT_EQ(workers->thumb("i:1"), picture);
    EXPECT_THAT(server.requests({{"id", "i:1"}}),
                ElementsAre(Json{{"op", "thumb"}, {"id", "i:1"}, {"px", 240}}));

    workers->apply(engine::BrowseStop{.clear_cache = true});
    waiting = ask_thumb("i:1");
    ASSERT_TRUE(woken(2));
    workers->stop();
    EXPECT_EQ(waiting.get(), std::nullopt);
}

TEST_F(Browsing, AsksOnlyForWellFormedIdsAndWaitsOnlySoLong) {
    app::FtTiming timing = patient_timing();
    timing.thumb_wait = {};
    use(timing);
    for (const char* id : {"", "x:1", "i:", "i:12a", "ii:1", "i:-1", "i:12345678901234567890"}) {
        EXPECT_EQ(workers->thumb(id), std::nullopt);
        EXPECT_EQ(wakes, 0) << id;
    }
    EXPECT_EQ(workers->thumb("v:1234567890123456789"), std::nullopt);
    EXPECT_EQ(wakes, 1);
}

TEST_F(Browsing, ABrokenSmallPictureCostsTheConnectionAndIsFetchedOverTheNext) {
    server.add_fault({{{"op", "thumb"}}, Fault::Answer, 1, {{"size", 3'000'000}}});
    const std::string session = open();
    auto waiting = ask_thumb("i:2");
    EXPECT_THAT(next<BrowseClosed>(), FieldsAre(session, "small picture too large"));
    ASSERT_TRUE(woken(1));
    open();
    EXPECT_EQ(waiting.get(), thumb_on_phone("i:2"));
}

TEST(ThumbCache, StartsAfreshWhenFullAndKeepsNothingFromBeforeAClear) {
    app::ThumbCache cache;
    const std::uint64_t generation = cache.generation();
    const Bytes third(app::ThumbCache::kMaxBytes / 3);
    for (const char* id : {"a", "a", "b", "c"}) {
        cache.keep(id, third, generation);
    }
    EXPECT_TRUE(cache.find("a"));
    cache.keep("d", {1}, generation);
    EXPECT_FALSE(cache.find("a"));
    EXPECT_TRUE(cache.find("d"));

    cache.clear();
    cache.keep("e", {1}, generation);
    EXPECT_FALSE(cache.find("e"));
}

}  // namespace
}  // namespace quilm::test
