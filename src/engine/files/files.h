#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/time.h"
#include "engine/files/file_where.h"
#include "engine/files/transfer_messages.h"
#include "engine/files/transfer_progress.h"

namespace quilm::engine {

class BrowseChannel;
class FtTalk;
class Turn;

enum class FileState { Idle, Asking, Joining, Moving, Paused, Done, Failed };

// Files that the phone would like to send.
struct FileOffer {
    std::string id;
    std::uint64_t count = 0;
    std::uint64_t size = 0;
};

// The one file transfer: asks the phone where to connect, starts the workers and follows their reports.
class Files {
public:
    Files(Turn& turn, FtTalk& talk, const BrowseChannel& browse, std::string folder);

    // None of these three starts anything while a transfer is active.
    void send(std::vector<ChosenFile> files);
    void fetch(std::vector<RemoteItem> items);
    void accept(const FileOffer& offer);

    void cancel();
    void dismiss();

    bool asking() const { return state_ == FileState::Asking; }
    bool running() const;
    bool active() const { return asking() || running(); }

    // Whether `id` names the transfer that is active.
    bool is_about(std::string_view id) const { return active() && !id.empty() && id == job_.id; }
    bool awaits(std::uint64_t request) const { return asking() && !job_.held && request == job_.request; }

    // Takes an answer that is nobody else's. `numbered` says that it carries the awaited request's number.
    void on_answer(const WhereAnswer& answer, bool numbered);
    void on_ended_by_phone(const std::string& err);
    void on_pause(std::string_view id);
    void on_resume(std::string_view id);
    void on_report(const TransferReport& report);

    void tick();

    // Sends the question that was kept back, once the browse channel has its answer.
    void release_held();

    void reset();

    Json view() const;

private:
    // All that belongs to one transfer, and is shown until the next.
    struct Job {
        std::string id;
        bool receive = false;
        std::vector<ChosenFile> files;
        std::vector<RemoteItem> items;
        TransferProgress progress;
        Millis began = 0;

        std::uint32_t request = 0;
        std::optional<Json> held;  // the phone is asked one question at a time

        std::optional<Hotspot> join;
        bool paused = false;
        bool cancelled_here = false;
        std::optional<std::string> phone_err;

        std::uint64_t gone = 0;
        std::vector<std::string> saved;
        std::string failure;
    };

    void ask(std::string_view kind, std::string_view what);
    void give_up_asking();
    void on_stray_answer(const WhereAnswer& answer);
    void start(const FileWhere& where);

    void on(const TransferReport::Answered& answered);
    void on(const TransferReport::FileList& list);
    void on(const TransferReport::Progress& progress);
    void on(const TransferReport::Done& done);
    void on(const TransferReport::Missing& missing);
    void on(const TransferReport::Note& note);

    void order(TransferControl control);
    void set_state(FileState state);
    void fail(std::string reason);

    Turn& turn_;
    FtTalk& talk_;
    const BrowseChannel& browse_;
    const std::string folder_;

    FileState state_ = FileState::Idle;
    Millis state_time_ = 0;
    Job job_;
    std::string path_;
    std::uint32_t serial_ = 0;
};

}  // namespace quilm::engine
