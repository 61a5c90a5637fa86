/*
 * Loads, seals and writes the engine's state, with care for a state file that cannot be opened.
 * One flag says that such a file still stands in the way, and it decides whether a save is
 * dropped, whether the file is first renamed, and whether a key may be created. A state that fails
 * to be written stays in memory until a retry succeeds or a newer one replaces it.
 */
#include "app/storage.h"

#include <utility>

#include "base/log.h"
#include "base/time.h"
#include "os/file.h"

namespace quilm::app {
namespace {

constexpr log::Target kLog{"quilm_app::storage"};

constexpr std::string_view kStateFile = "state.bin";
constexpr std::string_view kStagingFile = "state.tmp";

}  // namespace

Storage::Storage(const fs::path& data_folder, std::stop_token stop)
    : folder_(data_folder), stop_(std::move(stop)), sealer_(data_folder) {}

std::optional<Bytes> Storage::load_state() {
    const auto sealed = os::read_file(folder_ / kStateFile);
    if (!sealed) {
        // A missing file is simply a first start. Any other error may hide a good state, which
        // must not be overwritten.
        old_file_in_the_way_ = sealed.error().kind != IoErrorKind::NotFound;
        if (old_file_in_the_way_) {
            kLog.warn("storage: the state file could not be read ({})", sealed.error().kind_name());
        }
        return std::nullopt;
    }
    auto state = sealer_.unseal(*sealed, key_access(Prompt::Yes));
    old_file_in_the_way_ = !state;
    if (state) {
        return std::move(*state);
    }
    // Setting the file aside lowers the flag raised above. After any other failure the file stays
    // where it is, so loading can be tried again.
    if (state.error().kind == os::SealFailure::Damaged) {
        lost_ = set_aside(state.error().text).has_value();
    } else {
        kLog.warn("storage: the state file cannot be opened now ({})", state.error().text);
    }
    return std::nullopt;
}

void Storage::reject_loaded_state() {
    lost_ = set_aside("it does not parse").has_value();
}

void Storage::save_state(Bytes state, bool paired) {
    // Once a phone is paired, the loss of the old state is no longer reported.
    lost_ = lost_ && !paired;
    if (old_file_in_the_way_ && !paired) {
        // With nothing left unsaved, the runtime's retry loads the old file again instead of
        // writing over it.
        unsaved_.reset();
        return;
    }
    // Ask for the keyring's password once, not with every save that follows a refusal.
    const bool failing = unsaved_.has_value();
    unsaved_ = std::move(state);
    retry_save(failing ? Prompt::No : Prompt::Yes);
    if (unsaved_ && !failing) {
        kLog.warn("storage: the state could not be saved");
    }
}

void Storage::retry_save(Prompt prompt) {
    if (unsaved_ && write(*unsaved_, prompt)) {
        unsaved_.reset();
    }
}

bool Storage::write(ByteView state, Prompt prompt) {
    std::optional<fs::path> aside;
    // This must come before sealing: setting the file aside lowers the flag that key_access()
    // reads, and so permits a new key.
    if (old_file_in_the_way_ && !(aside = set_aside("a phone has been paired since"))) {
        return false;
    }
    const auto sealed = sealer_.seal(state, key_access(prompt));
    if (sealed && os::replace_file(folder_ / kStateFile, folder_ / kStagingFile, *sealed)) {
        return true;
    }
    // The old state stays the one to start from until the new one is safely written.
    if (aside) {
        put_back(*aside);
    }
    return false;
}

std::optional<fs::path> Storage::set_aside(std::string_view why) {
    const std::string name = fmt::format("state-{}.aside", unix_now());
    // At time 1000 the name is state-1000.aside. A second file in the same second is refused
    // rather than replacing the first.
    const auto moved = os::rename_without_replacing(folder_ / kStateFile, folder_ / name);
    old_file_in_the_way_ = !moved && moved.error().kind != IoErrorKind::NotFound;
    if (moved) {
        kLog.warn("storage: the state file was set aside as {} ({})", name, why);
        return folder_ / name;
    }
    kLog.warn("storage: the state file could not be set aside ({})", moved.error().kind_name());
    return std::nullopt;
}

void Storage::put_back(const fs::path& aside) {
    if (os::rename_without_replacing(aside, folder_ / kStateFile)) {
        // Raised again, so that the next attempt sets the file aside anew and no key is created
        // meanwhile.
        old_file_in_the_way_ = true;
        kLog.warn("storage: the state file was put back, as the new state could not be saved");
    }
}

os::KeyAccess Storage::key_access(Prompt prompt) const {
    // A stop only calls off the wait for the user: the last save comes after it.
    const bool may_prompt = prompt == Prompt::Yes && !stop_.stop_requested();
    // Without a prompt the stop token is an empty one, which never fires, so the final save is not
    // called off.
    return {.may_create = !old_file_in_the_way_,
            .may_prompt = may_prompt,
            .stop = may_prompt ? stop_ : std::stop_token()};
}

std::string_view Storage::status() const {
    // Checked first, as a state that can still be opened or written matters more than one already
    // lost.
    if (old_file_in_the_way_ || unsaved_) {
        return "locked";
    }
    return lost_ ? "lost" : "ok";
}

}  // namespace quilm::app
