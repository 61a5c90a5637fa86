/*
 * Keeps at most one pairing picture, from the phone's message until it is closed. A message with
 * the same id settles it as paired or failed, and the settled picture stays up briefly before a
 * regular check takes it down. Each change is announced under "adbqr", the name under which the
 * view is registered.
 */
#include "engine/adb_qr.h"

#include "base/json.h"
#include "base/text.h"
#include "core/qr.h"
#include "engine/link/link.h"
#include "engine/routes.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr std::size_t kMaxQrChars = 120;
constexpr std::size_t kMaxLabelChars = 60;
constexpr Millis kOutcomeShownFor = 2500;

bool in_android_format(std::string_view qr) {
    return qr.starts_with("WIFI:T:ADB;S:") && qr.ends_with(";;") && text::char_count(qr) <= kMaxQrChars &&
           !text::contains(qr, "\n");
}

// A label that is too long is replaced whole, not cut: 60 characters pass, 61 give the fallback.
std::string label(const Json& message, std::string_view key, std::string_view fallback) {
    const std::string_view given = text::trim(json::find_text(message, key).value_or(""));
    return std::string(given.empty() || text::char_count(given) > kMaxLabelChars ? fallback : given);
}

}  // namespace

AdbQr::AdbQr(Turn& turn, Link& link) : turn_(turn), link_(link) {}

void AdbQr::add_routes(Routes& routes) {
    routes.message("adb_qr", [this](const Json& message) { show(message); });
    routes.message("adb_qr_end", [this](const Json& message) { on_end(message); });
    routes.command("adb_qr_close", [this](const Json&) { dismiss(); });
    routes.view("adbqr", [this](std::string_view) { return view(); });
}

// Has no timer of its own, so it must be called repeatedly: an outcome set at 1000 goes with the
// first call at 3500 or later. A picture without an outcome stays.
void AdbQr::close_when_settled() {
    if (picture_ && picture_->outcome && elapsed(picture_->outcome->at, turn_.now()) >= kOutcomeShownFor) {
        close();
    }
}

void AdbQr::close() {
    if (picture_) {
        picture_.reset();
        turn_.changed("adbqr");
    }
}

void AdbQr::show(const Json& message) {
    std::string qr = json::text(message, "qr");
    if (!in_android_format(qr)) {
        // A picture that is already up stays as it was.
        turn_.note("pairing QR: not in Android's format, not shown");
        return;
    }
    // Replaces any earlier picture together with its outcome, so the new one starts out as
    // waiting.
    picture_ = Picture{.id = json::text(message, "id"),
                       .qr = std::move(qr),
                       .button = label(message, "text", "Pair device with QR code"),
                       .wireless = label(message, "wd", "Wireless debugging")};
    turn_.note("pairing QR: shown");
    turn_.changed("adbqr");
}

void AdbQr::on_end(const Json& message) {
    // An end that comes late, for a picture since replaced or closed, must not settle the one now
    // shown.
    if (!picture_ || picture_->id != json::text(message, "id")) {
        return;
    }
    const bool paired = json::is_true(message, "ok");
    picture_->outcome = Outcome{paired, turn_.now()};
    turn_.note("pairing QR: {}", paired ? "paired" : "not paired");
    turn_.changed("adbqr");
}

void AdbQr::dismiss() {
    // Once there is an outcome the phone has already ended the pairing, so the picture just closes
    // here.
    if (picture_ && !picture_->outcome) {
        link_.send({{"t", "adb_qr_close"}, {"id", picture_->id}});
        turn_.note("pairing QR: closed by the user");
    }
    close();
}

Json AdbQr::view() const {
    if (!picture_) {
        return nullptr;
    }
    std::string_view stage = "waiting";
    if (picture_->outcome) {
        stage = picture_->outcome->paired ? "paired" : "failed";
    }
    // The code is encoded anew for each view; only its text is stored.
    return {{"stage", stage},
            {"button", picture_->button},
            {"wireless", picture_->wireless},
            {"rows", core::qr::encode_rows(picture_->qr)}};
}

}  // namespace quilm::engine
