/*
 * Checks how packed assets are unpacked and served, which page an unknown path gets, and how
 * picture paths become keys. The fixture compresses each sample with Brotli into storage_, table_
 * holds views of those bytes, and Assets reads from table_, so the three members must be declared
 * in that order.
 */
#include "shell/assets.h"

#include <brotli/encode.h>
#include <gmock/gmock.h>

#include "fake_host.h"
#include "shell/pictures.h"

namespace quilm::shell {
namespace {

using testing::EndsWith;

class ServedAssets : public testing::Test {
protected:
    Asset embed(std::string_view key, std::string_view content, std::string_view script_hash = {}) {
        Bytes& packed = storage_.emplace_back(BrotliEncoderMaxCompressedSize(content.size()));
        // Goes in as the room available and comes back as the compressed length, to which the view
        // below is cut.
        std::size_t size = packed.size();
        BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, content.size(),
                              bytes_of(content).data(), &size, packed.data());
        return {key, content.size(), text_of(packed).substr(0, size), script_hash};
    }

    // A deque keeps its elements in place as it grows, so views of earlier assets stay valid. A
    // vector could move them.
    std::deque<Bytes> storage_;
    const std::vector<Asset> table_{
        embed("/app.js", "run(a > b)", "'sha256-A='"), embed("/index.html", "<!doctype html><p>main"),
        embed("/help.html", "<!doctype html><p>help"), embed("/about/index.html", "<!doctype html><p>about")};
    const Assets assets{table_};
};

// The policy goes straight after the doctype, ahead of the page's own content. Its script-src
// carries the hash that the table gives for a script.
TEST_F(ServedAssets, APageStartsWithThePolicy) {
    const auto page = assets.serve("/index.html").value();
    EXPECT_EQ(page.mime, "text/html");
    EXPECT_EQ(page.body,
              R"(<!doctype html><meta http-equiv="Content-Security-Policy" content=")"
              "default-src 'self'; img-src 'self' data: http://quilm-photo.localhost quilm-photo: "
              "http://quilm-thumb.localhost quilm-thumb:; style-src 'self' 'unsafe-inline'; "
              R"(connect-src 'self' ipc: http://ipc.localhost; script-src 'self' 'sha256-A='"><p>main)");
}

TEST_F(ServedAssets, AScriptIsServedAsItIs) {
    // "%61" is decoded to "a" and the closing slash is dropped, which leaves "/app.js".
    const auto script = assets.serve("/%61pp.js/").value();
    EXPECT_EQ(script.mime, "text/javascript");
    EXPECT_EQ(script.body, "run(a > b)");
}

TEST_F(ServedAssets, APathThatNamesNothingFallsBackToAPage) {
    // "/help" finds help.html and "/about/" finds about/index.html. A path that matches nothing
    // gets the main page instead of an error.
    const std::pair<const char*, const char*> cases[] = {
        {"", "main"}, {"/", "main"}, {"/../../etc/passwd", "main"}, {"/help", "help"}, {"/about/", "about"}};
    for (const auto& [path, page] : cases) {
        EXPECT_THAT(assets.serve(path).value().body, EndsWith(page)) << path;
    }
}

// Leading slashes go, but "%63" stays as written. In a thumb's path the first dash becomes a colon
// and later ones stay, so "i-12-3" asks for "i:12-3".
TEST(Pictures, AreAskedForByTheirUndecodedPath) {
    const test::ManualScheduler scheduler;
    test::FakeApp app(scheduler);
    EXPECT_EQ(pictures::photo(app, "//ab-%63d"), to_bytes("photo ab-%63d"));
    EXPECT_EQ(pictures::photo(app, "/"), to_bytes("photo "));
    EXPECT_EQ(pictures::thumb(app, "/i-12-3"), to_bytes("thumb i:12-3"));
}

}  // namespace
}  // namespace quilm::shell
