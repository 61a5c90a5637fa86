/*
 * Asks the update site for its release document, compares the version in it with the running one,
 * and reports the result. UpdateCheck is a loop of single steps: a delayed task starts a fetch on
 * a worker, the answer arrives on the UI thread, and handling it schedules the next task. So each
 * check starts only after the one before has been handled.
 */
#include "shell/update.h"

#include <algorithm>
#include <utility>

#include "base/bytes.h"
#include "base/json.h"
#include "base/text.h"
#include "os/process.h"
#include "shell/log.h"
#include "shell/product.h"

namespace quilm::shell {
namespace {

using namespace std::chrono_literals;

constexpr auto kFirstWait = 60s;
constexpr auto kWaitAfterAnswer = 24h;
constexpr auto kWaitAfterSilence = 2h;

constexpr auto kFetchTime = 20s;
constexpr auto kCurlGrace = 10s;  // curl keeps the time itself; ours is for a curl that hangs
constexpr std::size_t kMaxDocumentBytes = 256 * kKiB;

constexpr std::size_t kMaxPartDigits = 5;

}  // namespace

// Parts that are left out count as zero: "1.2" gives {1, 2, 0}. Four parts are refused.
std::optional<update::Version> update::parse_version(std::string_view text) {
    const auto parts = text::split(text::trim(text), '.');
    Version version{};
    if (parts.size() > version.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto number = text::parse_int<std::uint32_t>(parts[i]);
        // The digit test refuses signs, whatever parse_int accepts. At most five digits means that
        // 99999 passes and 100000 does not.
        if (!number || parts[i].size() > kMaxPartDigits ||
            !std::ranges::all_of(parts[i], text::is_ascii_digit)) {
            return std::nullopt;
        }
        version[i] = *number;
    }
    return version;
}

std::optional<std::string> update::newer_release_version(const Json& document, std::string_view platform,
                                                         std::string_view running) {
    const Json& release = json::member(json::member(document, "clients"), platform);
    const std::string_view offered = text::trim(json::find_text(release, "version").value_or(""));
    const auto theirs = parse_version(offered);
    const auto ours = parse_version(running);
    // Arrays compare part by part as numbers, so 1.10.0 is newer than 1.9.5, which a comparison of
    // the texts would get wrong. Equal versions give none, and so does a version on either side
    // that does not parse.
    if (json::find_text(release, "status") == "live" && theirs && ours && *theirs > *ours) {
        // The trimmed text goes out as the document has it, so "1.2" is not filled up to "1.2.0".
        return std::string(offered);
    }
    return std::nullopt;
}

// Blocks for up to about 30 seconds, so it belongs on a worker.
std::optional<Json> update::fetch_latest_release(std::string_view host, std::stop_token stop) {
    const auto curl = os::system_program("curl");
    if (!curl) {
        return std::nullopt;
    }
    const auto output = os::run_program(
        *curl,
        {"-q", "-fsS", "--proto", "=https", "--max-time", std::to_string(kFetchTime.count()),
         "--max-filesize", std::to_string(kMaxDocumentBytes),
         fmt::format("https://{}/v1/app/android/latest", host)},
        {.time = kFetchTime + kCurlGrace, .output_bytes = kMaxDocumentBytes, .stop = std::move(stop)});
    return output ? json::parse(*output) : std::nullopt;
}

UpdateCheck::UpdateCheck(Scheduler& scheduler, Fetch fetch, OnAnswer on_answer)
    : scheduler_(scheduler), fetch_(std::move(fetch)), on_answer_(std::move(on_answer)) {
    check_after(kFirstWait);
}

// The tasks hold `this`, so the object must stay where it is for as long as they can run.
void UpdateCheck::check_after(std::chrono::milliseconds wait) {
    scheduler_.post_after(wait, [this] {
        scheduler_.fetch([this] { return fetch_(scheduler_.stop_token()); },
                         [this](const std::optional<Json>& document) { on_fetched(document); });
    });
}

void UpdateCheck::on_fetched(const std::optional<Json>& document) {
    // A reply that is not JSON also ends here, and is tried again after two hours. A document that
    // offers nothing newer is an answer, and waits a day.
    if (!document) {
        kLog.info("update: the site did not answer");
        check_after(kWaitAfterSilence);
        return;
    }
    const auto newer = update::newer_release_version(*document, product::kPlatform, product::kVersion);
    kLog.info("update: {}", newer.value_or("this is the newest"));
    on_answer_(newer);
    check_after(kWaitAfterAnswer);
}

}  // namespace quilm::shell
