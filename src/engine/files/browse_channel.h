#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/time.h"
#include "engine/files/file_where.h"

namespace quilm::engine {

class FtTalk;
class Turn;

// The browse session with the phone: asked for, opened and closed. What is fetched over it is not its
// concern.
class BrowseChannel {
public:
    BrowseChannel(Turn& turn, FtTalk& talk);

    bool asking() const { return state_ == State::Asking; }
    bool open() const { return state_ == State::Open; }
    bool awaits(std::uint64_t request) const { return asking() && request == request_; }
    bool is_session(std::string_view id) const { return open() && id == session_; }

    // Whether a call on the phone holds browsing up.
    bool paused() const { return paused_; }
    void set_paused(bool paused) { paused_ = paused; }

    void ask();

    // Opens the channel, or gives the word for why it stays shut.
    Result<void> on_answer(const WhereAnswer& answer);

    // True when this call gave up on an answer that is overdue.
    bool time_out();

    // The phone can no longer be talked to. A channel that is open does not depend on that.
    void on_unavailable();

    enum class Tell { Phone, Nobody };
    void close(Tell tell);

    void reset();

private:
    enum class State { None, Asking, Open };

    void shut(bool clear_cache);

    Turn& turn_;
    FtTalk& talk_;
    State state_ = State::None;
    std::string session_;
    std::uint32_t request_ = 0;
    Millis asked_at_ = 0;
    bool paused_ = false;
};

}  // namespace quilm::engine
