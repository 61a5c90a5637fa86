/*
 * Gives the pages their commands for files: saving a log, showing received files, picking files to
 * send, and opening the licences or the download page. FileCommands::add_commands registers them
 * in the command table, which checks the kinds of the arguments before a body runs. Work that asks
 * the app goes through the scheduler's fetch, whose second function takes the result of the first
 * and settles the page's promise.
 */
#include "shell/file_commands.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "base/text.h"
#include "os/file.h"
#include "shell/log.h"
#include "shell/outgoing_files.h"
#include "shell/product.h"

namespace quilm::shell {
namespace {

constexpr std::size_t kMaxLogNameBytes = 60;

// Allows ASCII letters, digits and three marks, so a name can hold no separator or drive. Even
// ".." is harmless as a folder name, since save_log adds ".txt" and makes it "...txt".
bool is_log_name(std::string_view name) {
    const auto is_allowed = [](char c) {
        return text::is_ascii_alphanumeric(c) || text::contains("-._", {&c, 1});
    };
    return !name.empty() && name.size() <= kMaxLogNameBytes && std::ranges::all_of(name, is_allowed);
}

// The phone chose the name, and it must not lead out of the folder.
bool is_plain_file_name(std::string_view name) {
    // C:x.txt has no slash, yet joined to a folder on another drive it would replace that folder.
    const bool names_a_drive = name.size() >= 2 && text::is_ascii_letter(name[0]) && name[1] == ':';
    return !name.empty() && name != "." && name != ".." && name.find_first_of(R"(/\)") == name.npos &&
           !names_a_drive;
}

// The folder of received files, made again if it has been deleted. Empty when the runtime does not tell.
fs::path received_folder(App& app) {
    fs::path folder = path_from_utf8(json::text(app.view("files", ""), "folder"));
    if (!folder.empty()) {
        // A failure here is passed over, and the folder's path is returned all the same.
        std::ignore = os::create_folder(folder);
    }
    return folder;
}

}  // namespace

FileCommands::FileCommands(const Folders& folders, App& app, Scheduler& scheduler, Window& window,
                           Opener& opener)
    : folders_(folders), app_(app), scheduler_(scheduler), window_(window), opener_(opener) {}

// The bodies keep a pointer to this object, so it must outlive the table's use of them and any
// fetch or pick still under way.
void FileCommands::add_commands(CommandTable& commands) {
    using enum CommandTable::Kind;
    using Resolver = CommandTable::Resolver;
    commands.add_query("save_log", {{"name", Text}, {"lines", TextList}}, [this](const Json& arguments) {
        return save_log(json::text(arguments, "name"), json::texts(arguments, "lines"));
    });
    commands.add_task("files_show", {{"name", OptionalText}},
                      [this](const Json& arguments, Resolver resolve) {
                          files_show(json::text(arguments, "name"), std::move(resolve));
                      });
    commands.add_task("files_pick", {},
                      [this](const Json&, Resolver resolve) { files_pick(std::move(resolve)); });
    commands.add_action("licences_show", {}, [this](const Json&) { licences_show(); });
    commands.add_action("update_open", {},
                        [this](const Json&) { opener_.open_web_page(product::kDownloadPage); });
}

CommandTable::Reply FileCommands::save_log(std::string_view name, const std::vector<std::string>& lines) {
    // The name comes from the page and is checked before it becomes part of a path.
    if (!is_log_name(name)) {
        return fail("bad file name");
    }
    if (!folders_.downloads) {
        return fail("unknown path");
    }
    const fs::path file = *folders_.downloads / path_from_utf8(std::string(name) + ".txt");
    // The version makes the first line, and the given lines follow it, with no line break after
    // the last.
    const std::string log =
        fmt::format("Quilm for Windows {}\n{}", product::kVersion, fmt::join(lines, "\n"));
    // The folder that the system names may not exist yet: it is made, as the received files' folder is.
    const auto saved = os::create_folder(*folders_.downloads).and_then([&] {
        return os::replace_file(file, bytes_of(log));
    });
    if (!saved) {
        return fail(saved.error().text);
    }
    // The log is saved by now, so a failure to show it does not change the reply, which is the
    // file's path.
    opener_.show_in_folder(file);
    return path_to_utf8(file);
}

// Opens the folder itself when the name is empty or not a plain file name: "a/b.txt" shows the
// folder, "b.txt" the file in it. The name is captured by copy, because the arguments it came from
// may be gone when the folder is known.
void FileCommands::files_show(const std::string& name, CommandTable::Resolver resolve) {
    scheduler_.fetch([this] { return received_folder(app_); },
                     [this, name, resolve = std::move(resolve)](const fs::path& folder) {
                         if (!folder.empty() && is_plain_file_name(name)) {
                             opener_.show_in_folder(folder / path_from_utf8(name));
                         } else if (!folder.empty()) {
                             opener_.open_path(folder);
                         }
                         // The reply is null in every case, even when there was no folder to open.
                         resolve(Json());
                     });
}

// Two steps follow each other: the window's picker delivers the paths, then a fetch sends them.
// The resolver travels through both and is called once the sending function has returned.
void FileCommands::files_pick(CommandTable::Resolver resolve) {
    window_.pick_files([this, resolve = std::move(resolve)](std::vector<fs::path> paths) {
        scheduler_.fetch(
            [this, paths = std::move(paths)] {
                send_dropped_files(app_, paths);
                // A default reply is a success that holds null, as Json is the first alternative
                // of an answer.
                return CommandTable::Reply();
            },
            resolve);
    });
}

void FileCommands::licences_show() {
    if (folders_.resources) {
        opener_.open_path(*folders_.resources / "licences.txt");
    } else {
        // An action has no way to report an error to the page, so the reason goes to the log.
        kLog.warn("licences: {}", folders_.resources.error());
    }
}

}  // namespace quilm::shell
