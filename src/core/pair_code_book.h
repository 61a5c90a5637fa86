#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/time.h"
#include "core/cpace.h"
#include "core/lan_peer.h"
#include "core/random.h"

namespace quilm::core {

// Asks the phones on the network about one typed code, one at a time. Its limits bound how many guesses a
// stranger gets at the code, and how often a phone is bothered.
class PairCodeBook {
public:
    static constexpr std::uint32_t kMaxFinishedAttempts = 6;

    // What the phones have answered so far. Nothing here ever goes back.
    struct Tally {
        std::uint32_t finished_attempts = 0;
        std::uint32_t wrong_codes = 0;
        bool locked = false;
        bool refused = false;  // by a phone other than the remembered one
        bool refused_by_remembered = false;
        bool silent = false;
        bool silent_twice = false;
    };

    explicit PairCodeBook(std::string code);

    // Our share for "pc1"; nothing when this phone may not be asked. Ends the attempt before it either way.
    std::optional<CpaceShare> start(const LanPeer& phone, Random& random);
    // The proof for "pc3".
    std::optional<CpaceProof> finish(ByteView phone_share);
    std::optional<std::string> open_invite(ByteView sealed) const;

    void note_refusal(std::string_view error, bool from_remembered_phone);
    void note_silence();
    // Ends the attempt; its phone is never asked again.
    void drop_phone();
    void end_attempt();

    std::optional<Millis> next_try(Millis now);

    bool has_attempt() const { return attempt_.has_value(); }
    bool proof_sent() const { return attempt_ && attempt_->proof_sent; }
    const Tally& tally() const { return tally_; }

    // Each list is sorted, and holds only phones that were started before.
    std::vector<LanPeer> phones_to_ask() const;
    std::vector<LanPeer> phones_to_skip() const;
    // Those that were silent and may not be asked any more.
    std::vector<LanPeer> phones_silent() const;
    // Those that were silent and may still be asked.
    std::vector<LanPeer> phones_to_ask_last() const;

private:
    struct PhoneTries {
        std::uint32_t starts = 0;
        std::uint32_t silences = 0;
        bool given_up = false;
    };

    struct Attempt {
        LanPeer phone;
        CpaceSession session;
        bool proof_sent = false;
    };

    bool may_ask(const PhoneTries& tries) const;
    std::vector<LanPeer> phones(bool askable, std::uint32_t min_silences) const;

    std::string code_;
    std::optional<Attempt> attempt_;
    std::map<LanPeer, PhoneTries> phones_;
    Tally tally_;
    std::optional<Millis> next_try_;
};

}  // namespace quilm::core
