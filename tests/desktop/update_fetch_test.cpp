/*
 * Fetches the latest release from a local openssl server, with each answer written as a file that
 * the server sends. The fixture makes a certificate, starts the server and has curl trust it
 * through the environment; a fetch then gives the parsed JSON or nothing.
 */
#include <gtest/gtest.h>

#include "base/json.h"
#include "shell/update.h"
#include "support/linux/subprocess.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace quilm::shell {
namespace {

// The system's curl against a real HTTPS server on the loopback.
class UpdateSite : public testing::Test {
protected:
    UpdateSite() {
        const std::string in_folder = "--chdir=" + path_to_utf8(site_.path());
        // Key and certificate go into one file, which the server loads and curl trusts. The host
        // is an address, so the certificate must name it as an IP.
        test::run(
            {in_folder, "sh", "-c",
             "openssl req -x509 -newkey ed25519 -nodes -keyout server.pem -out server.pem -subj /CN=site "
             "-addext subjectAltName=IP:127.0.0.1 2>/dev/null"});
        // Port 0 lets the system choose a free one, which the server prints in its ACCEPT line.
        // With exec the server takes the shell's place, so the subprocess is the server itself.
        server_.emplace(test::Command{in_folder, "sh", "-c",
                                      "exec openssl s_server -HTTP -no_dhe -accept 127.0.0.1:0 2>/dev/null"});
        host_ = server_->read_line().value().substr(std::string_view("ACCEPT ").size());
    }

    std::optional<Json> fetch(const std::string& status, const std::string& body) {
        // In the -HTTP mode the file is the whole response, so the status line and the empty line
        // are part of it.
        site_.write("v1/app/android/latest", "HTTP/1.0 " + status + "\r\n\r\n" + body);
        return update::fetch_latest_release(host_, {});
    }

    test::TempFolder site_;
    // Keeps a proxy set on the machine from coming between curl and the loopback.
    test::ScopedEnv direct_{"no_proxy", "*"};
    // Optional, so that the test can take the trust away while the server keeps running.
    std::optional<test::ScopedEnv> trusted_{std::in_place, "CURL_CA_BUNDLE",
                                            path_to_utf8(site_ / "server.pem")};
    std::optional<test::Subprocess> server_;
    std::string host_;
};

TEST_F(UpdateSite, OnlyASmallJsonDocumentFromATrustedServerIsAnAnswer) {
    EXPECT_EQ(fetch("200 OK", R"({"clients":1})"), (Json{{"clients", 1}}));
    EXPECT_FALSE(fetch("404 Not Found", "{}"));
    EXPECT_FALSE(fetch("200 OK", "<html>"));
    // Spaces after the value are valid JSON, so only the size can refuse this one.
    EXPECT_FALSE(fetch("200 OK", "{}" + std::string(262'144, ' ')));
    // The answer that follows is well formed and small, so only the missing trust makes it fail.
    trusted_.reset();
    EXPECT_FALSE(fetch("200 OK", "{}"));
}

}  // namespace
}  // namespace quilm::shell
