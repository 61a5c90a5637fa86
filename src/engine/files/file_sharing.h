#pragma once

#include <string>

#include "base/json_fwd.h"
#include "engine/files/browse.h"
#include "engine/files/browse_channel.h"
#include "engine/files/file_offers.h"
#include "engine/files/files.h"
#include "engine/files/ft_talk.h"
#include "engine/files/transfer_messages.h"

namespace quilm::engine {

// File transfers, offers and browsing as the rest of the engine sees them. They share their kinds of message,
// so this is also where it is decided whose each one is. A link that drops resets none of them: their
// connections to the phone are their own.
class FileSharing {
public:
    FileSharing(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate, std::string folder);

    void add_routes(Routes& routes);

    void on_event(const TransferEvent& event);
    void tick();
    void after_input(bool in_call);

    // The phone has been forgotten, or another has taken its place.
    void reset();

private:
    void on_where(const WhereAnswer& answer);
    void on_late_answer(const WhereAnswer& answer);

    Turn& turn_;
    FtTalk talk_;
    BrowseChannel channel_;
    Files files_;
    FileOffers offers_;
    Browse browse_;
    bool can_send_shown_ = false;
};

}  // namespace quilm::engine
