/*
 * Keeps the phone's offer between its arrival and the user's decision. on_offer() stores it and
 * notifies, then accept() hands it to the transfer code, decline() refuses it, or withdraw() drops
 * it when the phone takes it back. Each of these empties the slot through take(), which also marks
 * the view as changed.
 */
#include "engine/files/file_offers.h"

#include <utility>

#include "base/json.h"
#include "engine/files/ft_talk.h"
#include "engine/turn.h"

namespace quilm::engine {

FileOffers::FileOffers(Turn& turn, FtTalk& talk, Files& files) : turn_(turn), talk_(talk), files_(files) {}

void FileOffers::on_offer(const Json& message) {
    const auto id = json::find_text(message, "id");
    // An offer repeated with the waiting id is dropped here, so it brings no second notification
    // and is not refused as its own predecessor.
    if (!id || (waiting_ && waiting_->id == *id)) {
        return;
    }
    if (files_.active()) {
        turn_.note("files: an offer while another transfer runs: told busy");
        talk_.refuse(*id, "busy");
        return;
    }
    if (const auto older = take()) {
        turn_.note("files: a newer offer takes the waiting one's place");
        talk_.refuse(older->id, "newer");
    }
    waiting_ = {std::string(*id), json::find_uint(message, "cnt").value_or(0),
                json::find_uint(message, "size").value_or(0)};
    turn_.note("files: the phone offers {} file(s), {} MB", waiting_->count, waiting_->size / kMegabyte);
    turn_.push_effect(effect::Notify{.kind = "fileoffer"});
    turn_.changed("files");
}

// A false result leaves the answer to be handled by others; an answer without an error never
// withdraws an offer.
bool FileOffers::withdraw(const WhereAnswer& answer) {
    if (!answer.err || !waiting_ || waiting_->id != answer.id) {
        return false;
    }
    turn_.note("files: the phone took its offer back ({})", *answer.err);
    take();
    return true;
}

void FileOffers::accept() {
    if (const auto offer = take()) {
        files_.accept(*offer);
    }
}

void FileOffers::decline() {
    if (const auto offer = take()) {
        talk_.refuse(offer->id, "declined");
        turn_.note("files: an offer declined here");
    }
}

Json FileOffers::view() const {
    return waiting_ ? Json{{"count", waiting_->count}, {"size", waiting_->size}} : Json();
}

std::optional<FileOffer> FileOffers::take() {
    if (waiting_) {
        turn_.changed("files");
    }
    // The slot is empty from here on, so a second accept or decline finds nothing to act on.
    return std::exchange(waiting_, std::nullopt);
}

}  // namespace quilm::engine
