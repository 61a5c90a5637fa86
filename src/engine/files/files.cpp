/*
 * Runs one file transfer at a time, from the question to the phone up to the closing report.
 * send(), fetch() and accept() fill `job_` and go through ask(); the answer leads to start(),
 * which orders the connection, and reports then move the state along. Orders leave as effects and
 * results come back later through on_report(), so stopping a running transfer is finished only
 * when its Done report arrives. `job_` outlives the transfer, so the view can still show how it
 * ended.
 */
#include "engine/files/files.h"

#include <array>
#include <utility>

#include "engine/files/browse_channel.h"
#include "engine/files/ft_talk.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr Millis kDialTime = 25 * kSecond;
// The user has to join the hotspot by hand first.
constexpr Millis kHotspotDialTime = 90 * kSecond;

// view() uses the state as an index here, so the words must keep the order of FileState.
constexpr auto kStageWords =
    std::to_array<std::string_view>({"idle", "asking", "joining", "moving", "paused", "done", "failed"});

Json file_names(const std::vector<std::string>& paths) {
    Json names = Json::array();
    for (const std::string& path : paths) {
        // Both separators count, so "C:\in\a.jpg" gives "a.jpg". Without one, find_last_of()
        // returns npos, and adding 1 wraps to 0, which keeps the whole name.
        names.push_back(path.substr(path.find_last_of("/\\") + 1));
    }
    return names;
}

}  // namespace

Files::Files(Turn& turn, FtTalk& talk, const BrowseChannel& browse, std::string folder)
    : turn_(turn), talk_(talk), browse_(browse), folder_(std::move(folder)) {}

bool Files::running() const {
    return state_ == FileState::Joining || state_ == FileState::Moving || state_ == FileState::Paused;
}

void Files::send(std::vector<ChosenFile> files) {
    if (files.empty() || active()) {
        return;
    }
    if (!talk_.can_send()) {
        turn_.note("files: the phone does not take files (no \"ft\" in its device message)");
        // The old job is cleared first, so that the failure is not shown with the files of an
        // earlier transfer.
        job_ = {};
        fail("unavailable");
        return;
    }
    std::vector<NamedSize> names;
    names.reserve(files.size());
    for (const ChosenFile& file : files) {
        names.push_back({file.name, file.size});
    }
    job_ = {.files = std::move(files), .progress = TransferProgress(std::move(names))};
    ask("send", fmt::format("send, {} file(s)", job_.progress.count()));
}

void Files::fetch(std::vector<RemoteItem> items) {
    if (items.empty() || active()) {
        return;
    }
    if (!talk_.can_send()) {
        job_ = {.receive = true};
        fail("unavailable");
        return;
    }
    std::vector<NamedSize> names;
    names.reserve(items.size());
    for (const RemoteItem& item : items) {
        // An unknown size counts as 0, so the total sent to the phone can be lower than what
        // arrives.
        names.push_back({item.name, item.size.value_or(0)});
    }
    job_ = {.receive = true, .items = std::move(items), .progress = TransferProgress(std::move(names))};
    ask("get", fmt::format("take {} picked file(s)", job_.progress.count()));
}

void Files::accept(const FileOffer& offer) {
    if (active() || !talk_.can_send()) {
        return;
    }
    // An offer has a count and a size but no names; those come with the FileList report. `items`
    // stays empty, which is how on_answer() tells an offer from picked files.
    job_ = {.id = offer.id, .receive = true, .progress = TransferProgress(offer.count, offer.size)};
    ask("recv", fmt::format("take an offer, {} file(s)", offer.count));
}

void Files::cancel() {
    if (!active()) {
        return;
    }
    order(TransferStop{});
    if (asking()) {
        give_up_asking();
        set_state(FileState::Idle);
    } else {
        // The state stays as it is until the Done report, which then leads to Idle instead of a
        // failure.
        job_.cancelled_here = true;
    }
}

void Files::dismiss() {
    if (state_ == FileState::Done || state_ == FileState::Failed) {
        set_state(FileState::Idle);
    }
}

void Files::on_answer(const WhereAnswer& answer, bool numbered) {
    const bool takes_offer = job_.receive && job_.items.empty();
    if (!asking()) {
        on_stray_answer(answer);
        // No question is open, so this answer belongs to one given up earlier and is taken off
        // that count.
        talk_.count_off_late_answer();
    } else if (answer.err) {
        turn_.note("files: the phone said {}", *answer.err);
        fail(*answer.err);
    } else if (takes_offer && answer.id != job_.id) {
        on_stray_answer(answer);
        // An answer with our request number but another id means that the offer is gone. Without a
        // number it may belong to a question given up earlier; if it is counted off as such, the
        // job goes on waiting.
        if (numbered || !talk_.count_off_late_answer()) {
            fail("offer_gone");
        }
    } else if (!answer.where) {
        turn_.note("files: {}", answer.where.error());
        fail("bad_answer");
    } else {
        start(*answer.where);
    }
}

void Files::on_ended_by_phone(const std::string& err) {
    turn_.note("files: the phone ended it ({})", err);
    // Kept for the Done report that follows the stop, where it takes the place of the local
    // reason.
    job_.phone_err = err;
    order(TransferStop{});
}

void Files::on_pause(std::string_view id) {
    if (!is_about(id)) {
        return;
    }
    // The flag is set in any state, while the state itself changes only from Moving. A pause
    // during Joining thus takes effect on screen once the phone has answered.
    job_.paused = true;
    order(TransferPause{});
    turn_.note("files: paused, a call on the phone");
    if (state_ == FileState::Moving) {
        set_state(FileState::Paused);
    }
}

void Files::on_resume(std::string_view id) {
    if (!is_about(id)) {
        return;
    }
    job_.paused = false;
    order(TransferResume{});
    turn_.note("files: the call is over, going on");
    if (state_ == FileState::Paused) {
        set_state(FileState::Moving);
    }
}

void Files::on_report(const TransferReport& report) {
    // Reports come back later than the orders, so one from an earlier transfer may arrive during
    // the next. With `serial_` at 5, a report marked 4 is dropped.
    if (running() && report.serial == serial_) {
        std::visit([this](const auto& news) { on(news); }, report.news);
    }
}

void Files::tick() {
    if (asking() && elapsed(state_time_, turn_.now()) > kWhereTimeout) {
        turn_.note("files: no answer from the phone");
        // The question may still be held back here, since the time also runs while it waits for
        // browsing.
        give_up_asking();
        fail("no_answer");
    }
}

void Files::release_held() {
    if (asking() && job_.held && !browse_.asking()) {
        talk_.send(*std::exchange(job_.held, std::nullopt));
        // The clock starts again at the moment of sending, so time spent held back does not
        // shorten the phone's 25 seconds.
        state_time_ = turn_.now();
    }
}

void Files::reset() {
    if (active()) {
        order(TransferStop{});
    }
    // `serial_` is left alone, so reports of the stopped transfer cannot match a later one.
    job_ = {};
    path_.clear();
    set_state(FileState::Idle);
}

Json Files::view() const {
    Json view = job_.progress.view(state_ == FileState::Moving);
    view["stage"] = kStageWords[static_cast<std::size_t>(state_)];
    view["err"] = state_ == FileState::Failed ? Json(job_.failure) : Json();
    view["recv"] = job_.receive;
    view["saved"] = file_names(job_.saved);
    view["folder"] = folder_;
    view["path"] = path_;
    view["pick"] = !job_.items.empty();
    view["gone"] = job_.gone;
    view["join"] = job_.join ? Json{{"ssid", job_.join->ssid}, {"pass", job_.join->pass}} : Json();
    view["can_send"] = talk_.can_send();
    view["busy"] = active();
    return view;
}

void Files::ask(std::string_view kind, std::string_view what) {
    job_.began = turn_.now();
    job_.request = talk_.next_request();
    Json open = {{"t", "ft_open"},
                 {"want", "wifi"},
                 {"kind", kind},
                 {"cnt", job_.progress.count()},
                 {"size", job_.progress.total()},
                 {"rq", job_.request}};
    if (kind == "recv") {
        // Only an offer has an id by now; for the other kinds it comes with the answer.
        open["id"] = job_.id;
    }
    job_.held = std::move(open);
    turn_.note("files: {}, {} MB", what, job_.progress.total() / kMegabyte);
    // release_held() sends only in the Asking state, so the state must be set before that call.
    // The question then goes out at once, unless a browse question is still open.
    set_state(FileState::Asking);
    release_held();
}

void Files::give_up_asking() {
    // A question still held was never sent, so no late answer can come for it and there is nothing
    // to give up with the phone.
    if (!std::exchange(job_.held, std::nullopt)) {
        talk_.give_up_question();
    }
}

void Files::on_stray_answer(const WhereAnswer& answer) {
    // Refusing our own id would end the very session the job is about, so that one is left alone.
    if (answer.opens_session() && !is_about(answer.id)) {
        turn_.note("files: an answer to no request of now, its session is closed");
        talk_.refuse(answer.id, "stopped");
    }
}

void Files::start(const FileWhere& where) {
    turn_.note("files: path {} ({} address(es))", where.path, where.target.addresses.size());
    path_ = where.path;
    // From here on, pauses, errors and the closing message are matched by this id.
    job_.id = where.target.transfer_id;
    job_.join = where.join;
    // A pause that was noted before the answer must not be lost when the answer itself says
    // nothing of one.
    job_.paused = job_.paused || where.paused;
    order(TransferStart{.serial = ++serial_,
                        .target = where.target,
                        .files = job_.files,
                        .items = job_.items,
                        .folder = folder_,
                        .dial_ms = where.join ? kHotspotDialTime : kDialTime,
                        .receive = job_.receive,
                        .two_links = where.two_links});
    // The pause follows the start order, so that it applies to the new transfer.
    if (job_.paused) {
        order(TransferPause{});
    }
    // Joining comes before Paused: the dial goes on through a pause, and runs out unless the user joins.
    set_state(job_.join ? FileState::Joining : job_.paused ? FileState::Paused : FileState::Moving);
}

void Files::on(const TransferReport::Answered& answered) {
    turn_.note("files: the phone answered in {} ms", answered.ms);
    if (state_ == FileState::Joining) {
        // The phone has been reached, so the hotspot's name and password no longer need to be
        // shown.
        job_.join.reset();
        set_state(job_.paused ? FileState::Paused : FileState::Moving);
    }
}

void Files::on(const TransferReport::FileList& list) {
    job_.progress.set_files(list.files);
    turn_.changed("files");
}

void Files::on(const TransferReport::Progress& progress) {
    job_.progress.advance(turn_.now(), progress.bytes, progress.files);
    turn_.changed("files");
}

void Files::on(const TransferReport::Done& done) {
    const TransferProgress& progress = job_.progress;
    // The phone is told on each Done report, including failed and cancelled transfers, with the
    // counts reached so far.
    talk_.close_session(job_.id, done.ok, progress.done(), progress.moved());
    turn_.note("files: {} ({} of {} file(s), {} MB in {} s{})", done.ok ? "done" : "not finished",
               progress.done(), progress.count(), progress.moved() / kMegabyte,
               std::max<Millis>(elapsed(job_.began, turn_.now()), 0) / kSecond,
               done.ok ? "" : ", " + done.why);
    job_.saved = done.saved;
    job_.join.reset();
    // This is tested before `done.ok`, so a transfer that finishes just as the user cancels still
    // goes back to Idle.
    if (job_.cancelled_here) {
        set_state(FileState::Idle);
    } else if (done.ok) {
        set_state(FileState::Done);
    } else {
        // The phone's own error says more than the local one, which may merely report the stop
        // ordered in on_ended_by_phone().
        fail(job_.phone_err.value_or(done.why));
    }
}

void Files::on(const TransferReport::Missing& missing) {
    turn_.note("files: {} of the picked file(s) are no longer on the phone", missing.count);
    job_.gone = missing.count;
}

void Files::on(const TransferReport::Note& note) {
    turn_.note("files: {}", note.text);
}

void Files::order(TransferControl control) {
    turn_.push_effect(effect::Transfer{std::move(control)});
}

void Files::set_state(FileState state) {
    state_ = state;
    // Each change of state restarts the time that tick() measures the wait for an answer from.
    state_time_ = turn_.now();
    turn_.changed("files");
}

void Files::fail(std::string reason) {
    // The reason is stored before the state changes, because view() shows it once the state is
    // Failed.
    job_.failure = std::move(reason);
    set_state(FileState::Failed);
}

}  // namespace quilm::engine
