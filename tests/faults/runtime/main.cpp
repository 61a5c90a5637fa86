// The runtime as a program of its own, for tests that kill it: `quilm-runtime DATA_FOLDER RECEIVED_FOLDER`.
// It takes commands as JSON lines on standard input, and takes every file that the phone offers. Once it has
// started it writes one line, {"ev":"started"} with its "link" and "storage" views and the texts that it
// holds; it ends with its input, or with an empty line. It logs only where QUILM_LOG is set.
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/runtime.h"
#include "base/json.h"
#include "base/log.h"

namespace quilm {
namespace {

// A view is null only when the runtime took too long to answer, as it may on a busy disk.
Json view(app::RuntimeHandle& runtime, const std::string& what, const std::string& argument = {}) {
    Json answer;
    for (int tries = 0; tries < 30 && answer.is_null(); ++tries) {
        answer = runtime.view(what, argument);
    }
    return answer;
}

std::size_t texts_held(app::RuntimeHandle& runtime) {
    std::size_t count = 0;
    for (const Json& thread : view(runtime, "threads")) {
        count += view(runtime, "thread", json::text(thread, "peer")).size();
    }
    return count;
}

int run(const char* data_folder, const char* received_folder) {
    if (std::getenv("QUILM_LOG") != nullptr) {
        log::install_from_environment();
    }
    std::atomic<app::RuntimeHandle*> handle = nullptr;
    auto started = app::RuntimeHandle::start({
        .config = {.name = "Desk", .os = "Windows", .folder = received_folder},
        .data_folder = path_from_utf8(data_folder),
        .sink =
            [&handle](const Json& event) {
                const bool offered = json::find_text(event, "what") == "files" &&
                                     !json::member(json::member(event, "data"), "offer").is_null();
                if (app::RuntimeHandle* runtime = handle.load(); offered && runtime != nullptr) {
                    runtime->command({{"cmd", "files_accept"}});
                }
            },
    });
    if (!started) {
        std::cerr << "quilm-runtime: " << started.error() << '\n';
        return 1;
    }
    app::RuntimeHandle& runtime = **started;
    handle = &runtime;
    std::cout << json::dump({{"ev", "started"},
                             {"link", view(runtime, "link")},
                             {"storage", view(runtime, "storage")},
                             {"texts", texts_held(runtime)}})
              << std::endl;
    for (std::string line; std::getline(std::cin, line) && !line.empty();) {
        runtime.command(json::parse(line).value_or(Json()));
    }
    handle = nullptr;
    runtime.stop();
    return 0;
}

}  // namespace
}  // namespace quilm

int main(int count, char** arguments) {
    if (count != 3) {
        std::cerr << "usage: quilm-runtime DATA_FOLDER RECEIVED_FOLDER\n";
        return 2;
    }
    return quilm::run(arguments[1], arguments[2]);
}
