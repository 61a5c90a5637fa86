/*
 * Keeps the whole course of asking phones about one code. A successful start opens an attempt that
 * finish and open_invite then work on, and a refusal, a silence or a drop closes it. What happened
 * is recorded twice: per phone in a map, which decides who may be asked again, and in a tally over
 * all phones, from which next_try derives a waiting time. At most one attempt exists at a time,
 * and calls made without one yield nothing.
 */
#include "core/pair_code_book.h"

#include <algorithm>
#include <utility>

namespace quilm::core {
namespace {

constexpr std::uint32_t kMaxStarts = 4;
constexpr std::uint32_t kMaxSilences = 2;
constexpr Millis kShortWait = 3 * kSecond;
constexpr Millis kLongWait = 8 * kSecond;

std::optional<Millis> wait_after(const PairCodeBook::Tally& tally) {
    // The order ranks the reasons: with one wrong code and a lock in the same tally, the wait is 3
    // s, not 8 s. A refusal by the remembered phone or a single silence sets no wait.
    if (tally.wrong_codes > 0) {
        return kShortWait;
    }
    if (tally.locked || tally.refused) {
        return kLongWait;
    }
    return tally.silent_twice ? std::optional(kShortWait) : std::nullopt;
}

}  // namespace

PairCodeBook::PairCodeBook(std::string code) : code_(std::move(code)) {}

std::optional<CpaceShare> PairCodeBook::start(const LanPeer& phone, Random& random) {
    end_attempt();
    PhoneTries& tries = phones_[phone];
    // The two limits differ in scope: four starts for one phone, but six finished attempts over
    // all phones together.
    if (tries.given_up || tries.starts >= kMaxStarts || tally_.finished_attempts >= kMaxFinishedAttempts) {
        return std::nullopt;
    }
    // Counted before the phone has answered, so an attempt that is abandoned halfway still uses up
    // a start.
    ++tries.starts;
    attempt_ = Attempt{phone, CpaceSession::cpace_start(code_, CodeChannel::Lan, random)};
    return attempt_->session.share();
}

std::optional<CpaceProof> PairCodeBook::finish(ByteView phone_share) {
    const auto proof = attempt_ ? attempt_->session.cpace_finish(phone_share) : std::nullopt;
    if (proof) {
        ++tally_.finished_attempts;
        attempt_->proof_sent = true;
    }
    return proof;
}

std::optional<std::string> PairCodeBook::open_invite(ByteView sealed) const {
    return attempt_ ? attempt_->session.open_qr_payload(sealed) : std::nullopt;
}

void PairCodeBook::note_refusal(std::string_view error, bool from_remembered_phone) {
    if (!attempt_) {
        return;
    }
    // "wrong" counts against the code only once our proof has gone out. Before that it falls
    // through: from a phone that is not remembered it becomes a plain refusal, with a wait of 8 s
    // instead of 3 s.
    if (error == "wrong" && attempt_->proof_sent) {
        ++tally_.wrong_codes;
    } else if (error == "locked") {
        tally_.locked = true;
    } else if (from_remembered_phone) {
        tally_.refused_by_remembered = true;
    } else {
        tally_.refused = true;
    }
    drop_phone();
}

void PairCodeBook::note_silence() {
    tally_.silent = true;
    // Silences are counted per phone, so two phones that are silent once each do not set
    // silent_twice.
    if (attempt_ && ++phones_[attempt_->phone].silences >= kMaxSilences) {
        tally_.silent_twice = true;
    }
    end_attempt();
}

void PairCodeBook::drop_phone() {
    if (attempt_) {
        // Must come before end_attempt, which destroys the attempt and with it the phone's
        // identity.
        phones_[attempt_->phone].given_up = true;
    }
    end_attempt();
}

void PairCodeBook::end_attempt() {
    attempt_.reset();
}

std::optional<Millis> PairCodeBook::next_try(Millis now) {
    const auto wait = wait_after(tally_);
    if (!wait) {
        return std::nullopt;
    }
    const Millis candidate = sat::add(now, *wait);
    // The earliest time worked out so far stands. With a wait of 8 s at 10 s the result is 18 s; a
    // wait of 3 s at 12 s brings it forward to 15 s, and later calls cannot push it back.
    next_try_ = std::min(candidate, next_try_.value_or(candidate));
    return next_try_;
}

std::vector<LanPeer> PairCodeBook::phones_to_ask() const {
    return phones(true, 0);
}

std::vector<LanPeer> PairCodeBook::phones_to_skip() const {
    return phones(false, 0);
}

std::vector<LanPeer> PairCodeBook::phones_silent() const {
    return phones(false, 1);
}

std::vector<LanPeer> PairCodeBook::phones_to_ask_last() const {
    return phones(true, 1);
}

// Once a phone has called the code wrong, a silent one gets no second chance.
bool PairCodeBook::may_ask(const PhoneTries& tries) const {
    const std::uint32_t max_silences = tally_.wrong_codes > 0 ? 1 : kMaxSilences;
    return !tries.given_up && tries.starts < kMaxStarts && tries.silences < max_silences;
}

std::vector<LanPeer> PairCodeBook::phones(bool askable, std::uint32_t min_silences) const {
    std::vector<LanPeer> chosen;
    for (const auto& [phone, tries] : phones_) {
        // Phones come out sorted because the map is. Asking for (false, 1) also picks a phone that
        // was silent once and given up later for another reason.
        if (may_ask(tries) == askable && tries.silences >= min_silences) {
            chosen.push_back(phone);
        }
    }
    return chosen;
}

}  // namespace quilm::core
