/*
 * Connects user commands, phone messages and transfer events to the parts that send, receive and
 * browse files. They share one talk object and one browse channel, so on_where() has to work out
 * which of them an answer belongs to. After each input, after_input() flushes queued messages,
 * refreshes views that depend on whether sending is possible, and lets waiting questions go out.
 */
#include "engine/files/file_sharing.h"

#include <algorithm>
#include <utility>

#include "base/json.h"
#include "base/overloaded.h"
#include "engine/routes.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr std::size_t kMostFiles = 500;

std::vector<ChosenFile> chosen_files(const Json& command) {
    std::vector<ChosenFile> files;
    for (const Json& entry : json::array(command, "files")) {
        const auto path = json::find_text(entry, "path");
        const auto name = json::find_text(entry, "name");
        const auto size = json::find_uint(entry, "size");
        // An entry without a path, name or size is skipped and does not count towards the limit.
        // Entries after the 500th accepted one are dropped without an error.
        if (path && name && size && files.size() < kMostFiles) {
            files.push_back({std::string(*path), std::string(*name),
                             json::text(entry, "mime", "application/octet-stream"), *size});
        }
    }
    return files;
}

std::vector<std::string> picked_ids(const Json& command) {
    std::vector<std::string> ids = json::texts(command, "ids");
    // resize() would also grow a short list with empty ids, so the smaller of the two sizes is
    // used: 3 ids stay 3, and 620 become 500.
    ids.resize(std::min(ids.size(), kMostFiles));
    return ids;
}

}  // namespace

// Members are built in the order of their declaration, and the later ones take references to the
// earlier ones. `talk_` and `channel_` must therefore stay declared before their users.
FileSharing::FileSharing(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate,
                         std::string folder)
    : turn_(turn),
      talk_(link, phone, gate),
      channel_(turn, talk_),
      files_(turn, talk_, channel_, std::move(folder)),
      offers_(turn, talk_, files_),
      browse_(turn, talk_, channel_) {}

void FileSharing::add_routes(Routes& routes) {
    browse_.add_routes(routes);
    routes.command("files_send", [this](const Json& command) { files_.send(chosen_files(command)); });
    routes.command("files_accept", [this](const Json&) { offers_.accept(); });
    routes.command("files_decline", [this](const Json&) { offers_.decline(); });
    routes.command("files_cancel", [this](const Json&) { files_.cancel(); });
    routes.command("files_reset", [this](const Json&) { files_.dismiss(); });
    routes.command("browse_get",
                   [this](const Json& command) { files_.fetch(browse_.pick(picked_ids(command))); });

    routes.message("ft_offer", [this](const Json& message) { offers_.on_offer(message); });
    routes.message("ft_where", [this](const Json& message) { on_where(parse_where(message)); });
    routes.message("ft_pause", [this](const Json& message) {
        // The message carries just an id, so both sides get it; `files_` ignores an id that is not
        // its own.
        browse_.on_pause(json::text(message, "id"));
        files_.on_pause(json::text(message, "id"));
    });
    routes.message("ft_resume", [this](const Json& message) {
        browse_.on_resume(json::text(message, "id"));
        files_.on_resume(json::text(message, "id"));
    });

    routes.view("files", [this](std::string_view) {
        Json view = files_.view();
        view["offer"] = offers_.view();
        return view;
    });
}

void FileSharing::on_event(const TransferEvent& event) {
    std::visit(Overloaded{
                   [this](const TransferReport& report) { files_.on_report(report); },
                   [this](const BrowseListed& page) { browse_.on_listed(page); },
                   [this](const BrowseNotListed& report) { browse_.on_not_listed(report); },
                   [this](const BrowseClosed& report) { browse_.on_closed(report); },
               },
               event);
}

void FileSharing::tick() {
    files_.tick();
    browse_.tick();
}

void FileSharing::after_input(bool in_call) {
    talk_.send_queued();
    // exchange() stores the new value and returns the one last shown, so the views are marked only
    // when it flips.
    if (std::exchange(can_send_shown_, talk_.can_send()) != talk_.can_send()) {
        turn_.changed("files");
        if (browse_.shown()) {
            turn_.changed("browse");
        }
    }
    browse_.pump(in_call, files_.asking());
    // This comes after pump() because it reads the channel's state: a files question stays held
    // while a browse question is out.
    files_.release_held();
}

void FileSharing::reset() {
    talk_.reset();
    offers_.reset();
    files_.reset();
    browse_.reset();
}

// The order of the tests matters, from the surest match to the loosest. An offer taken back comes
// first, then an error for the running transfer, then the request number, then the session id.
// Answers without a number fall through to whoever is asking, with browsing tried before files.
void FileSharing::on_where(const WhereAnswer& answer) {
    if (offers_.withdraw(answer)) {
        return;
    }
    const bool about_transfer = files_.is_about(answer.id);
    if (answer.err && about_transfer && files_.running()) {
        files_.on_ended_by_phone(*answer.err);
    } else if (answer.request && files_.awaits(*answer.request)) {
        files_.on_answer(answer, true);
    } else if (answer.request && !channel_.awaits(*answer.request)) {
        // The number matches no open question. If files wait for 8 and the channel for 9, an
        // answer to 7 ends up here and cannot be taken for either.
        on_late_answer(answer);
    } else if (!about_transfer && answer.err && channel_.is_session(answer.id)) {
        browse_.on_ended_by_phone();
    } else if (!about_transfer && channel_.asking()) {
        browse_.on_answer(answer);
    } else {
        files_.on_answer(answer, false);
    }
}

void FileSharing::on_late_answer(const WhereAnswer& answer) {
    turn_.note("files: a late answer to a question given up here");
    // A session that nobody will connect to is refused so that the phone stops waiting. One with
    // the id of the present transfer or browse session is spared, since refusing it would end
    // that.
    if (answer.opens_session() && !files_.is_about(answer.id) && !channel_.is_session(answer.id)) {
        talk_.refuse(answer.id, "stopped");
    }
}

}  // namespace quilm::engine
