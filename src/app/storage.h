#pragma once

#include <optional>
#include <stop_token>
#include <string_view>

#include "base/bytes.h"
#include "base/path.h"
#include "os/sealer.h"

namespace quilm::app {

// Keeps the engine's state sealed on disk. It never writes over a state that it could not read, and holds
// on to one that it could not write.
class Storage {
public:
    // Whether the keyring may ask for its password; the call then waits for the user, or for `stop`.
    enum class Prompt { No, Yes };

    Storage(const fs::path& data_folder, std::stop_token stop);

    // Nothing when there is no state, when it is damaged (it is set aside) or when it is out of reach.
    std::optional<Bytes> load_state();

    // The state that was loaded has turned out to make no sense.
    void reject_loaded_state();

    // While the old file is out of reach, only the state of a paired engine is worth putting in its place.
    void save_state(Bytes state, bool paired);
    void retry_save(Prompt prompt);

    bool out_of_reach() const { return old_file_in_the_way_; }
    bool has_unsaved_state() const { return unsaved_.has_value(); }

    // For the pages: "ok", "locked" or "lost".
    std::string_view status() const;

private:
    bool write(ByteView state, Prompt prompt);
    // Gives where the state file went.
    std::optional<fs::path> set_aside(std::string_view why);
    void put_back(const fs::path& aside);
    os::KeyAccess key_access(Prompt prompt) const;

    fs::path folder_;
    std::stop_token stop_;
    os::Sealer sealer_;
    std::optional<Bytes> unsaved_;
    bool old_file_in_the_way_ = false;
    bool lost_ = false;
};

}  // namespace quilm::app
