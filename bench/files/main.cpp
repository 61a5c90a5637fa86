// Moves one large file over loopback: with the file channel in both directions, and with socat for a
// yardstick. Every copy goes to the same disk, is timed until it has been synced, and is then compared.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "app/ft/ft_workers.h"
#include "base/channel.h"
#include "base/json.h"
#include "base/text.h"
#include "measure.h"
#include "phone/files/file_server.h"
#include "phone/files/library.h"
#include "support/linux/subprocess.h"
#include "support/temp_folder.h"

namespace quilm::bench {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// The heading that run() prints says "1 GiB" as plain text, so it has to change together with this
// number.
constexpr std::uint64_t kFileSize = 1024 * kMiB;
// Odd, so that the middle of the sorted rounds is a true median: 5 / 2 is 2, the third of five.
constexpr int kRounds = 5;
// As large as our own records. With its default of 8 KiB, socat would be an easier match.
constexpr const char* kSocatBuffer = "-b524288";

struct Copy {
    fs::path path;
    Seconds took;
};

// Opens the finished file anew, so it also serves for a copy that another process wrote. Failing
// to open and failing to flush both end in the exception.
void sync(const fs::path& path) {
    if (!os::File::open_to_write(path).and_then(&os::File::flush)) {
        throw std::runtime_error("could not sync " + path.string());
    }
}

// Both ends of the file channel. They share this process, so the phone's memory counts as ours.
class FileChannel {
public:
    FileChannel(const test::TempFolder& disk, fs::path source) : disk_(disk), source_(std::move(source)) {
        server_.shelf().put({.id = "big", .name = "big", .content = source_, .listed_size = kFileSize});
    }

    Copy receive() {
        const Seconds took = run({.receive = true});
        return {disk_ / "downloads" / "big", took};
    }

    Copy send() {
        const Seconds took = run({.files = {{path_to_utf8(source_), "big", "", kFileSize}}});
        // The path comes from the server's own report, which its callback has queued in received_.
        // Without a report, value() throws.
        return {received_.try_receive().value().path, took};
    }

private:
    // Times one transfer. Each call opens a session of its own before the clock starts, so that
    // opening it is not counted. Reports other than Done are skipped, and a Done that failed
    // becomes an exception with its reason.
    Seconds run(engine::TransferStart start) {
        start.target =
            server_.open_session(phone::FileServer::new_id(), core::CipherKind::Aes256Gcm, {"big"});
        start.folder = path_to_utf8(disk_ / "downloads");
        const auto began = Clock::now();
        workers_.apply(std::move(start));
        while (true) {
            const auto report = std::get<engine::TransferReport>(events_.receive().value());
            if (const auto* done = std::get_if<engine::TransferReport::Done>(&report.news)) {
                return done->ok ? Clock::now() - began : throw std::runtime_error(done->why);
            }
        }
    }

    const test::TempFolder& disk_;
    const fs::path source_;
    // Both channels are declared before the server or the workers whose callback fills them.
    // Members are destroyed in reverse order, so each channel outlives its writer.
    Channel<phone::ReceivedFile> received_;
    phone::FileServer server_{net::kLoopback, disk_ / "inbox",
                              [this](const phone::ReceivedFile& file) { received_.send(file); }};
    Channel<engine::TransferEvent> events_;
    app::FtWorkers workers_{[this](engine::TransferEvent event) { events_.send(std::move(event)); }, [] {}};
};

class Socat {
public:
    Socat(const test::TempFolder& disk, fs::path source)
        : source_(std::move(source)), target_(disk / "copy"), identity_(disk / "identity.pem") {
        // The path becomes $0 for the shell. Key and certificate go into that one file, which the
        // listener gets as cert=, and -nodes leaves the key without a passphrase to ask for.
        test::run({"sh", "-c",
                   "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=bench "
                   "-keyout \"$0\" -out \"$0\" 2>/dev/null",
                   identity_});
    }

    Copy over_tcp() const { return copy("TCP", "", ""); }
    // The certificate is self-signed, so verification is off at both ends; the handshake would
    // fail otherwise.
    Copy over_tls() const { return copy("OPENSSL", ",verify=0,cert=" + identity_.string(), ",verify=0"); }

private:
    // The listener sends, so that the copy is over when the process that is waited for has ended.
    Copy copy(std::string_view kind, std::string_view listener_options, std::string_view options) const {
        // exec puts socat in the shell's place, so the subprocess is socat itself. The two -d
        // options make it announce where it listens, 2>&1 brings that to the output read below,
        // and port 0 lets the system pick a free port.
        test::Subprocess listener({"sh", "-c", "exec socat -d -d \"$@\" 2>&1", "sh", kSocatBuffer, "-u",
                                   "OPEN:" + source_.string(),
                                   fmt::format("{}-LISTEN:0,bind=127.0.0.1{}", kind, listener_options)});
        std::string line;
        while (!text::contains(line, "listening on")) {
            line = listener.read_line().value();
        }
        // An announcement that ends in ":40123" gives "40123".
        const std::string port = line.substr(line.rfind(':') + 1);
        // The listener is already waiting, so its start is not timed; the client's start and the
        // TLS handshake are.
        const auto began = Clock::now();
        test::run({"socat", kSocatBuffer, "-u", fmt::format("{}:127.0.0.1:{}{}", kind, port, options),
                   "CREATE:" + target_.string()});
        sync(target_);
        return {target_, Clock::now() - began};
    }

    const fs::path source_;
    const fs::path target_;
    const fs::path identity_;
};

// Looks for the field word by word; the number after it is in kibibytes, so 50000 gives 51.2 MB. A
// field that is not found gives 0.
double resident_mb(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word && word != field;) {
    }
    double kibibytes = 0;
    status >> kibibytes;
    return kibibytes * kKiB / 1e6;
}

double mb_per_second(const Copy& copy, const fs::path& source) {
    // The clock has stopped by now, so comparing costs the figure nothing. cmp also returns a code
    // other than 0 when it cannot read a file.
    if (std::system(fmt::format("cmp '{}' '{}'", source.string(), copy.path.string()).c_str()) != 0) {
        throw std::runtime_error("a copy differs from its source");
    }
    fs::remove(copy.path);
    // 1 GiB is 1073.7 MB, so a copy that took 2 s gives about 537 MB/s.
    return kFileSize / 1e6 / copy.took.count();
}

void run() {
    const test::TempFolder disk;
    const fs::path source = disk / "source";
    phone::write_noise(source, kFileSize, 1);
    // Otherwise the source could still be on its way to the disk during the first timed copy.
    sync(source);
    const Socat socat(disk, source);
    const double resident_before = resident_mb("VmRSS:");
    FileChannel channel(disk, source);

    // The ways take turns, so that whatever else the machine does falls on all of them.
    const std::pair<std::string, std::function<Copy()>> ways[] = {
        {"socat_tcp", [&] { return socat.over_tcp(); }},
        {"receive", [&] { return channel.receive(); }},
        {"socat_tls", [&] { return socat.over_tls(); }},
        {"send", [&] { return channel.send(); }}};
    std::map<std::string, std::vector<double>> speeds;
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& [name, copy] : ways) {
            speeds[name].push_back(mb_per_second(copy(), source));
        }
    }

    fmt::print("1 GiB over loopback, {} rounds\n{:<16}{:>10}{:>10}{:>10}\n", kRounds, "MB/s", "median",
               "slowest", "fastest");
    std::map<std::string, double> figures;
    for (auto& [name, rounds] : speeds) {
        std::ranges::sort(rounds);
        figures[name + "_mb_s"] = rounds[kRounds / 2];
        fmt::print("{:<16}{:>10.0f}{:>10.0f}{:>10.0f}\n", name, rounds[kRounds / 2], rounds.front(),
                   rounds.back());
    }
    // Records a figure and prints it beside its goal without comparing them, so a missed goal does
    // not change the exit code.
    const auto judge = [&](const std::string& name, double value, std::string_view goal) {
        figures[name] = value;
        fmt::print("{:<16}{:>10.2f}   {}\n", name, value, goal);
    };
    judge("receive_vs_tls", figures["receive_mb_s"] / figures["socat_tls_mb_s"], "at least 1.5");
    judge("send_vs_tls", figures["send_mb_s"] / figures["socat_tls_mb_s"], "at least 1.5");
    judge("receive_vs_tcp", figures["receive_mb_s"] / figures["socat_tcp_mb_s"], "at least 0.8");
    // VmHWM is the highest resident size so far, so memory that has been freed again still counts.
    // socat runs in processes of its own and adds nothing.
    judge("rss_growth_mb", resident_mb("VmHWM:") - resident_before, "at most 64");
    fmt::print("{}\n", json::dump(figures));
}

}  // namespace
}  // namespace quilm::bench

int main() {
    return quilm::bench::run_benchmark("files", quilm::bench::run);
}
