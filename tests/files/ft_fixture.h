/*
 * Joins real workers to the phone's file server over loopback, with no engine between them. A test
 * opens a session on the server, hands its target to the workers and reads the outcome from the
 * `events` and `received` channels. Faults are set on the server beforehand.
 */
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/ft/ft_workers.h"
#include "base/channel.h"
#include "phone/files/file_server.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace quilm::test {

// Waits that must not run out are long, and those that a test sits through are short.
inline app::FtTiming patient_timing() {
    constexpr std::chrono::milliseconds kBrief{1};
    return {.connect = kPatience,
            .silence = 2 * kPatience,
            .shortest_dial = kPatience,
            .first_wave = kPatience,
            .between_waves = kBrief,
            .first_backoff = kBrief,
            .longest_backoff = kBrief,
            .between_renames = kBrief,
            .browse_dial = kPatience,
            .browse_silence = 2 * kPatience,
            .pooled = 2 * kPatience,
            .quiet = 2 * kPatience,
            .thumb_wait = 2 * kPatience};
}

// The workers on one side, and the phone's file server on the other, joined by loopback.
class FtFixture : public testing::Test {
protected:
    FtFixture() { use(patient_timing()); }

    void use(const app::FtTiming& timing) {
        // Replaces any workers there are, together with the work they had, so other timing has to
        // be chosen before a test starts anything.
        workers.emplace([this](engine::TransferEvent event) { events.send(std::move(event)); },
                        [this] { ++wakes; }, timing);
    }

    engine::FtTarget new_session(std::vector<std::string> offer = {}) {
        // Uses `cipher` as it is now; changing it later does not affect a session already open.
        return server.open_session(phone::FileServer::new_id(), cipher, std::move(offer));
    }

    void refuse(Json match, std::string_view word, int times = 1) {
        server.add_fault({std::move(match), phone::FileFault::Kind::Answer, times, {{"err", word}}});
    }

    [[nodiscard]] bool stalled(int connections) {
        return eventually([&] { return server.connections_stalled() == connections; });
    }

    [[nodiscard]] bool all_hung_up() {
        return eventually([&] { return server.connections_open() == 0; });
    }

    TempFolder disk;
    core::CipherKind cipher = core::CipherKind::Aes256Gcm;
    Channel<phone::ReceivedFile> received;
    phone::FileServer server{net::kLoopback, disk / "inbox",
                             [this](const phone::ReceivedFile& file) { received.send(file); }};
    Channel<engine::TransferEvent> events;
    std::atomic<int> wakes = 0;
    // Comes last so that it is destroyed first, while the channel and the counter its callbacks
    // use, and the server it talks to, still exist.
    std::optional<app::FtWorkers> workers;
};

}  // namespace quilm::test
