#pragma once

#include <optional>

#include "base/json_fwd.h"
#include "engine/files/file_where.h"
#include "engine/files/files.h"

namespace quilm::engine {

class FtTalk;
class Turn;

// The phone's offer that waits for the user's yes or no. There is at most one.
class FileOffers {
public:
    FileOffers(Turn& turn, FtTalk& talk, Files& files);

    void on_offer(const Json& message);

    // True when the answer was the phone taking back the waiting offer.
    bool withdraw(const WhereAnswer& answer);

    void accept();
    void decline();
    void reset() { take(); }

    Json view() const;

private:
    std::optional<FileOffer> take();

    Turn& turn_;
    FtTalk& talk_;
    Files& files_;
    std::optional<FileOffer> waiting_;
};

}  // namespace quilm::engine
