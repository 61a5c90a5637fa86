/*
 * Runs the engine with real workers against the simulated phone and compares the files that
 * arrive. The engine's transfer effects go straight to the workers, and what the workers report
 * waits in a channel. The channel is emptied inside `shows`, so the engine learns of progress just
 * while a test waits there for a view. Commands and orders to the phone can therefore be given
 * between two waits without a report coming in between.
 */
#include "app/ft/ft_workers.h"
#include "core/picture.h"
#include "engine/support/fixtures.h"
#include "phone/files/files.h"
#include "support/wait.h"

namespace quilm::test {
namespace {

using testing::ElementsAre;

Bytes content(const fs::path& path) {
    return os::read_file(path).value();
}

// The engine, its workers and the simulated phone together, with the files going over loopback.
class WithWorkers : public FreshEngine, private EngineRig::Peer {
public:
    WithWorkers() {
        config.folder = path_to_utf8(disk / "Quilm");
        restart();
        attach(*this);
        phone.heart().add<phone::Files>(net::kLoopback);
        phone.show_invite();
        phone.link_up("qr");
    }

    // Detaching comes before the members are destroyed, so the engine cannot hand an effect to
    // workers that are gone.
    ~WithWorkers() override { detach(*this); }

    // Hands the engine what the workers report until the view has these members there.
    [[nodiscard]] bool shows(std::string_view name, const std::string& where, const Json& members) {
        // Takes in all waiting reports before each look, so a stage that passes quickly between
        // two looks can be missed.
        return eventually([&] {
            while (auto input = from_workers_.try_receive()) {
                feed(std::move(*input));
            }
            return HasMembers(members).Matches(view(name)[Json::json_pointer(where)]);
        });
    }

    [[nodiscard]] bool reaches(std::string_view stage) { return shows("files", "", {{"stage", stage}}); }

    fs::path reported_path(std::string_view event, const std::string& where) {
        return path_from_utf8(phone.reports(event).back().at(Json::json_pointer(where)).get<std::string>());
    }

    TempFolder disk;

private:
    void carry_out(const engine::Effect& effect) override {
        if (const auto* transfer = std::get_if<engine::effect::Transfer>(&effect)) {
            workers.apply(transfer->control);
        }
    }
    void tick() override {}
    void on_engine_gone() override {}

    // Declared before the workers, so that it is destroyed after them: their callbacks send into
    // it for as long as they live.
    Channel<engine::Input> from_workers_;

public:
    app::FtWorkers workers{[this](engine::TransferEvent event) {
                               from_workers_.send(engine::input::Transfer{std::move(event)});
                           },
                           [this] {
                               from_workers_.send(engine::input::Command{{{"cmd", "browse_wake"}}});
                           }};
};

TEST_F(WithWorkers, SavesAnOfferThatACallOnThePhoneHeldUp) {
    phone.order({{"do", "file_where"}, {"set", {{"cph", "chacha"}}}});
    // The pause is set before the offer is accepted, so the transfer meets it from the start and
    // stays there until it is lifted.
    phone.order({{"do", "file_pause"}});
    phone.order({{"do", "offer"}, {"files", {{{"name", "trip.zip"}, {"size", 9'000'000}}}}});
    command({{"cmd", "files_accept"}});
    ASSERT_TRUE(reaches("paused"));
    phone.order({{"do", "file_pause"}, {"on", false}});

    ASSERT_TRUE(reaches("done"));
    EXPECT_THAT(view("files"), HasMembers({{"percent", 100}, {"saved", Json::array({"trip.zip"})}}));
    EXPECT_TRUE(content(disk / "Quilm/trip.zip") == content(reported_path("offered", "/files/0/path")));
    EXPECT_THAT(phone.received("ft_close"), ElementsAre(HasMembers({{"ok", true}, {"bytes", 9'000'000}})));
}

TEST_F(WithWorkers, SendsAFile) {
    const fs::path note = disk.write("note.txt", "see you at nine");
    command({{"cmd", "files_send"},
             {"files", {{{"path", path_to_utf8(note)}, {"name", "note.txt"}, {"size", 15}}}}});
    ASSERT_TRUE(reaches("done"));
    EXPECT_EQ(content(reported_path("file_received", "/path")), content(note));
}

TEST_F(WithWorkers, StopsWhenThePhoneEndsIt) {
    phone.order({{"do", "file_fault"}, {"match", {{"op", "get"}}}, {"kind", "stall"}});
    phone.order({{"do", "offer"}, {"files", {{{"name", "a"}, {"size", 1000}}}}});
    command({{"cmd", "files_accept"}});
    // The stalled file stops halfway, at 500 of 1,000 bytes. Waiting for that makes sure something
    // was received before the phone ends it, so the empty folder shows that the partial file was
    // removed.
    ASSERT_TRUE(shows("files", "", {{"moved", 500}}));
    phone.order({{"do", "file_end"}});
    ASSERT_TRUE(shows("files", "", {{"err", "cancelled"}}));
    EXPECT_TRUE(fs::is_empty(disk / "Quilm"));
}

TEST_F(WithWorkers, PagesShowsAndSavesPhotos) {
    phone.order({{"do", "library"}, {"photos", 93}});
    phone.order({{"do", "file_access"}, {"set", {{"photo", "no"}}}});
    command({{"cmd", "browse_show"}, {"kind", "photo"}});
    // The list was refused when it was shown. Granting access has to load it without another
    // `browse_show`.
    phone.order({{"do", "file_access"}, {"set", {{"photo", "ok"}}}});
    ASSERT_TRUE(shows("browse", "/lists/photo", {{"n", 90}, {"more", true}}));
    command({{"cmd", "browse_more"}, {"kind", "photo"}});
    ASSERT_TRUE(shows("browse", "/lists/photo", {{"n", 93}, {"more", false}}));
    EXPECT_TRUE(core::picture::decode_grey(workers.thumb("i:93").value()));

    phone.order({{"do", "change_file"}, {"id", "i:2"}});
    // Photo 3 gets a new size after it was listed and is still saved, with its new content. Photo
    // 2, changed without a size, is the one counted as gone. The last `file_changed` report is the
    // one for photo 3, which the comparison below relies on.
    phone.order({{"do", "change_file"}, {"id", "i:3"}, {"size", 77}});
    command({{"cmd", "browse_get"}, {"ids", {"i:93", "i:2", "i:3"}}});
    ASSERT_TRUE(reaches("done"));
    EXPECT_THAT(view("files"), HasMembers({{"done", 2}, {"gone", 1}}));
    EXPECT_EQ(content(disk / "Quilm/IMG_0093.jpg"),
              content(reported_path("library", "/folder") / "IMG_0093.jpg"));
    EXPECT_EQ(content(disk / "Quilm/IMG_0003.jpg"), content(reported_path("file_changed", "/path")));
}

}  // namespace
}  // namespace quilm::test
