/*
 * Runs an engine against a test phone: the constructor brings the two to a named start, and the
 * step methods then turn input bytes into one event each from the phone, a stranger, the user, the
 * workers or the clock, or into a restart. Apart from the restart, a step ends in learn(), which
 * checks the effects it left, clears them and remembers short values that the phone received.
 * Those values flow back through value() and members(), so later messages can name ids that the
 * engine really used. The views that learn() marks as changed wait in changed_ until glance() or
 * look() renders them.
 */
#include "fuzz/support/world.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "base/json.h"
#include "base/text.h"
#include "core/crypto.h"
#include "engine/model/saved.h"

namespace quilm::fuzz {
namespace {

namespace input = engine::input;
namespace lan_event = core::lan_event;
using namespace std::chrono_literals;

constexpr std::string_view kNumber = "+14155550100";
// Beyond this learn() drops the oldest values.
constexpr std::size_t kMostHeard = 32;

// The kinds of sealed message that the engine takes.
const auto kKinds = text::split(
    "adb_qr adb_qr_end audio_unavailable busy_elsewhere call_on calls calls_seen contacts "
    "contacts_same device end ft_net ft_offer ft_pause ft_resume ft_where lan_net lg_an lg_ask "
    "lg_done lg_go lg_no lg_ok lg_stop lg_wait peers photo ping ring service sms sms_del_done "
    "sms_dlv sms_hide sms_out sms_seen sms_st_ok sms_status smslog unpaired wv_where call_failed "
    "pong",
    ' ');

// The kinds that travel outside the seal.
constexpr std::string_view kPlainKinds[] = {"x",       "xb",      "hello_ok", "hello_err",
                                            "restart", "pair_ok", "pair_err", "peer_full",
                                            "pc2",     "pc4",     "frag",     "ping"};

constexpr std::string_view kCommands[] = {
    "adb_qr_close",  "add_contact",  "answer",      "browse_again", "browse_get",   "browse_hide",
    "browse_more",   "browse_show",  "browse_wake", "call_sim",     "calls_seen",   "delete_sms",
    "delete_thread", "dial",         "dtmf",        "files_accept", "files_cancel", "files_decline",
    "files_reset",   "files_send",   "hangup",      "heard",        "log_cancel",   "log_confirm",
    "log_decline",   "log_offer",    "log_reset",   "mute",         "pair_cancel",  "pair_code",
    "pair_image",    "pair_replace", "pair_text",   "read",         "refresh",      "retry_sms",
    "send_sms",      "unpair",       "wifi_check"};

constexpr std::string_view kViews[] = {"adbqr",      "browse",   "browse_items", "call", "calls",
                                       "code_check", "contacts", "files",        "link", "log",
                                       "missed",     "thread",   "threads"};
// The others are the same with any argument.
bool takes_argument(std::string_view view) {
    // glance() renders these again when the argument changes, even if the engine reported no
    // change.
    return view == "browse_items" || view == "code_check" || view == "thread";
}

// Member names that the engine reads, and values that mean something to it.
const auto kWords = text::split(
    "t acc ask asked b b5 body c cc cmd cnt code cph cuts d data date dl dur e err files force fp "
    "from gone h here hot i id ids img ip ips k key kind left lids list live mac me mime mode n name "
    "nc net nets none num off ok old on op out p pass path paused peer pg pgs ph port probe qr r rd "
    "row rows rq s sent sig sim sims size slot sq ssid text to ts type up_row v w what why z pub ver "
    "ft wifi hs cb rk ms x y +14155550100 c1 Ada busy photo video file 192.168.1.20 192.168.1.30 "
    "wifi ble open locked AAAA aGk= 2345ABCD",
    ' ');

// What the phone may do of itself, as tests/phone/README.md lists it.
const std::vector<Json>& orders() {
    static const std::vector<Json> all = [] {
        std::vector<Json> list;
        for (const char* text : {
                 R"({"do":"text","from":"+14155550100","body":"hello"})",
                 R"({"do":"text","from":"+14155550101","body":"again","id":"t1","name":"Bo"})",
                 R"({"do":"text_out","to":"+14155550100","body":"out"})",
                 R"({"do":"read_elsewhere","num":"+14155550100"})",
                 R"({"do":"hide_elsewhere","num":"+14155550100"})",
                 R"({"do":"on_send","fail":"generic"})",
                 R"({"do":"on_send"})",
                 R"({"do":"on_delete","fail":"refused"})",
                 R"({"do":"ring","num":"+14155550100","id":"c1"})",
                 R"({"do":"pick_up"})",
                 R"({"do":"end_call"})",
                 R"({"do":"on_dial","answer_after":500})",
                 R"({"do":"speak","tone":440})",
                 R"({"do":"mishaps","lose_every":3,"swap_every":2})",
                 R"({"do":"load_small"})",
                 R"({"do":"pages","as":"bulk"})",
                 R"({"do":"pages","as":"plain"})",
                 R"({"do":"device","set":{"ft":1}})",
                 R"({"do":"serve","ok":true})",
                 R"({"do":"serve","ok":false})",
                 R"({"do":"ask_log"})",
                 R"({"do":"log_wait"})",
                 R"({"do":"log_go"})",
                 R"({"do":"refuse","hello":"unknown"})",
                 R"({"do":"refuse"})",
                 R"({"do":"full","on":true})",
                 R"({"do":"unpair"})",
                 R"({"do":"restart"})",
             }) {
            list.push_back(json::parse(text).value());
        }
        return list;
    }();
    return all;
}

input::Lan lan(core::LanEvent event) {
    return input::Lan{std::move(event)};
}

// A pairing made once: what the engine saved once its phone had gone, and the key that the phone trusts.
struct Pairing {
    // Belongs with the key below: the phone has to trust the very computer whose state this is.
    std::string saved;
    Bytes computer;
};

const Pairing& pairing() {
    // Built on first use and kept for the life of the process, so only the first Away start pays
    // for it. The world inside starts as Linked, a path that does not call pairing(); an Away
    // start here would enter this initialization again.
    static const Pairing made = [] {
        World world(World::Start::Linked);
        Bytes computer = core::crypto::b64_member(world.phone().received("pair").at(0), "pub").value();
        world.phone().drop_link();
        world.restart();
        return Pairing{world.saved(), std::move(computer)};
    }();
    return made;
}

}  // namespace

World::World(Start start) {
    // The explicit arrays matter: a braced list of pairs that begin with a string would become a
    // JSON object.
    const Json numbers = Json::array({Json::array({kNumber, "Mobile"})});
    phone_.order({{"do", "load"}, {"contacts", {{{"id", "1"}, {"n", "Ada"}, {"p", numbers}}}}});
    if (start == Start::Fresh) {
        return;
    }
    if (start == Start::Away) {
        // The phone gets the key that goes with the saved state before the engine comes back from
        // it, so that the two sides of the pairing match.
        phone_.heart().pairing().trust(pairing().computer);
        restart_from(pairing().saved);
        const engine::PairingFacts facts = engine().pairing_facts();
        if (!facts.paired || !facts.knows_lan_address) {
            std::abort();  // the saved state no longer brings the engine back paired
        }
        learn();
        return;
    }
    if (start == Start::CodePairing) {
        // The code comes off the phone's own screen, so it is one that the phone expects. This
        // start stops before any link is made.
        command({{"cmd", "pair_code"}, {"code", phone_.heart().code_screen().code()}});
        return;
    }
    phone_.show_invite();
    if (start == Start::Pairing) {
        return;
    }
    // The remaining starts all build on a link: Bluetooth over its own kind, the others by way of
    // "qr".
    start == Start::Bluetooth ? phone_.link_up_over_bluetooth() : phone_.link_up("qr");
    if (start == Start::InCall) {
        // The call has to ring before it can be answered, and the second that passes afterwards
        // comes before the check below that the call view is there.
        phone_.order({{"do", "ring"}, {"id", "c1"}, {"num", kNumber}});
        command({{"cmd", "answer"}});
        advance(1s);
    } else if (start == Start::InTransfer) {
        // The phone announces "ft" before the user sends a file; the answer further down then
        // repeats the "rq" of the first "ft_open" that the phone received.
        phone_.order({{"do", "device"}, {"set", {{"ft", 1}}}});
        command({{"cmd", "files_send"}, {"files", {{{"path", "/a"}, {"name", "a"}, {"size", 8'000'000}}}}});
        // The phone names the transfer.
        phone_.send({{"t", "ft_where"},
                     {"id", "T"},
                     {"rq", phone_.received("ft_open").at(0).at("rq")},
                     {"ip", {"192.168.1.20"}},
                     {"port", 40000},
                     {"key", core::crypto::b64_encode_standard(Bytes(32, 0xFB))},
                     {"path", "net"}});
    }
    // Should the engine or the phone change, the fuzzer would go on from a state other than its name.
    const bool reached = phone_.heart().link().secure() &&
                         (start != Start::InCall || !view("call").is_null()) &&
                         (start != Start::InTransfer || view("files").value("stage", "") == "moving");
    if (!reached) {
        std::abort();
    }
    // Takes in what the setup left, such as the serial of a started transfer, so that the first
    // worker step can already refer to it. The starts that returned earlier leave this to their
    // first step.
    learn();
}

void World::phone_step(FuzzInput& in) {
    switch (in.byte() % 5) {
        case 0:
        case 1:
            phone_.send(members(in, {{"t", in.pick(std::span(kKinds))}}));
            break;
        case 2:
            // Only three kinds go as bulk here, while the single messages above draw on the whole
            // of kKinds.
            phone_.heart().link().send_bulk(members(in, {{"t", in.pick({"contacts", "smslog", "calls"})}}),
                                            in.flag());
            phone_.flush();
            break;
        case 3:
            phone_.order(in.pick(std::span(orders())));
            break;
        default:
            // Switches the link: a linked phone drops it, an unlinked one makes a new link, but
            // only while no stranger holds one.
            if (phone_.linked()) {
                phone_.drop_link();
            } else if (!stranger_on_lan_ && !stranger_on_ble_) {
                in.flag() ? phone_.link_up_over_bluetooth(in.pick<std::size_t>({20, 182, 512}))
                          : phone_.link_up(in.pick({"last", "code", "qr", "callback"}));
            }
            break;
    }
    learn();
}

void World::stranger_step(FuzzInput& in) {
    const bool some_link = phone_.linked() || stranger_on_lan_ || stranger_on_ble_;
    // Without any link the step is spent on connecting, over the LAN or Bluetooth, and frames have
    // to wait for a later step.
    if (!some_link) {
        if (in.flag()) {
            // Kept because the frames and the closing of this connection must carry the same
            // number.
            stranger_connection_ = next_connection();
            feed(lan(lan_event::Connected{in.pick({"192.168.1.20", "192.168.1.66"}),
                                          in.pick({"last", "mdns", "broadcast", "qr", "code", "callback"}),
                                          in.pick<std::uint16_t>({0, 47821}),
                                          in.pick<std::uint16_t>({0, 47823}), in.flag(), stranger_connection_,
                                          in.flag()}));
            stranger_on_lan_ = true;
        } else {
            feed(input::BleConnected{in.pick<std::uint64_t>({20, 182, 512})});
            stranger_on_ble_ = true;
        }
        learn();
        return;
    }
    switch (in.byte() % 5) {
        case 0:
            // Raw bytes, which need not be JSON or even UTF-8.
            hand_in_frame(in.text(in.flag() ? 64 : 4096));
            break;
        case 1:
        case 2:
            hand_in_frame(json::dump(members(in, {{"t", in.pick(std::span(kPlainKinds))}})));
            break;
        case 3:
            send_fragments(in, members(in, {{"t", in.pick(std::span(kPlainKinds))}}));
            break;
        default:
            // Only a stranger's own link is closed here. If the phone holds the link, nothing is
            // fed and the step changes neither flag.
            if (stranger_on_lan_) {
                feed(lan(lan_event::Closed{"closed by phone", stranger_connection_}));
            } else if (stranger_on_ble_) {
                feed(input::LinkClosed{});
            }
            stranger_on_lan_ = stranger_on_ble_ = false;
            break;
    }
    learn();
}

// Cuts one message into "frag" frames that share an id and a count, any of which may be wrong.
void World::send_fragments(FuzzInput& in, const Json& message) {
    const std::string text = json::dump(message);
    const Json id = in.flag() ? Json(in.utf8(8)) : value(in);
    // From 1 to 256 bytes for each fragment.
    const std::size_t size = 1 + in.byte();
    // Either the true count, rounded up, or any byte. 100 bytes in pieces of 30 make (100 + 29) /
    // 30 = 4, the last with 10 bytes.
    const std::int64_t count =
        in.flag() ? static_cast<std::int64_t>((text.size() + size - 1) / size) : in.byte();
    // Also stops when the input runs out, which leaves the message without its last fragments.
    for (std::size_t at = 0, index = 0; at < text.size() && !in.empty(); at += size, ++index) {
        // One index in sixteen is replaced by another value, so gaps, repeats and wrong types
        // occur among good ones.
        const Json i = in.byte() < 16 ? value(in) : Json(index);
        hand_in_frame(
            json::dump({{"t", "frag"}, {"k", id}, {"i", i}, {"n", count}, {"d", text.substr(at, size)}}));
    }
}

void World::hand_in_frame(const std::string& text) {
    if (text.empty()) {
        return;  // neither a frame nor a value is ever empty
    }
    // The text takes the link that stands. With no stranger connected, that is the phone's own, so
    // the engine gets unsealed text on the connection where it expects its phone.
    if (stranger_on_ble_ || (phone_.linked() && !stranger_on_lan_ && phone_.heart().link().on_bluetooth())) {
        feed(input::Message{to_bytes(text)});
    } else {
        feed(lan(
            lan_event::Frame{to_bytes(text), stranger_on_lan_ ? stranger_connection_ : phone_.connection()}));
    }
}

void World::user_step(FuzzInput& in) {
    command(members(in, {{"cmd", in.pick(std::span(kCommands))}}));
    learn();
}

void World::worker_step(FuzzInput& in) {
    // Mostly the serial of the latest transfer, so that the report concerns it; one time in
    // sixteen any number, as from another transfer.
    const std::uint32_t serial = in.byte() < 16 ? in.number<std::uint32_t>() : transfer_serial_;
    const auto sealed = [&] {
        const ByteView payload = in.piece();
        // The phone's link does the sealing, so the engine can get past the seal to the payload.
        // One time in sixteen, or when there is nothing to seal with, the payload goes in bare.
        const auto datagram = phone_.heart().link().seal_datagram(payload);
        return datagram && in.byte() >= 16 ? *datagram : to_bytes(payload);
    };
    using Report = engine::TransferReport;
    switch (in.byte() % 12) {
        case 0:
            feed(input::Transfer{Report{serial, Report::Answered{in.number<std::uint16_t>()}}});
            break;
        case 1:
            feed(input::Transfer{
                Report{serial, Report::FileList{{{in.utf8(32), in.number<std::uint32_t>()}}}}});
            break;
        case 2:
            feed(input::Transfer{
                Report{serial, Report::Progress{in.number<std::uint64_t>(), in.number<std::uint8_t>()}}});
            break;
        case 3:
            feed(input::Transfer{
                Report{serial, Report::Done{in.pick({"", "cancelled", "net"}), {in.utf8(32)}, in.flag()}}});
            break;
        case 4:
            feed(input::Transfer{Report{serial, Report::Missing{in.byte()}}});
            break;
        case 5:
            feed(input::Transfer{
                engine::BrowseListed{{{std::nullopt, in.utf8(8), in.utf8(32), in.number<std::uint32_t>(),
                                       in.number<std::uint64_t>(), 0}},
                                     in.number<std::uint32_t>() % 4,
                                     in.flag(),
                                     in.flag()}});
            break;
        case 6:
            feed(input::Transfer{engine::BrowseClosed{in.utf8(16), in.utf8(16)}});
            break;
        case 7:
            feed(input::Wifi{engine::WifiAnswered{in.flag()}});
            break;
        case 8:
            feed(input::Wifi{in.flag() ? engine::WifiEvent{engine::WifiQuiet{}}
                                       : engine::WifiEvent{engine::WifiCheckDone{in.flag()}}});
            break;
        case 9:
            feed(input::Wifi{engine::WifiData{sealed()}});
            break;
        case 10:
            feed(input::Voice{sealed()});
            break;
        default: {
            std::vector<std::int16_t> samples(320);
            for (std::int16_t& sample : samples) {
                // The byte becomes the high half of the sample, so one byte spans the full range
                // in steps of 256: 1 gives 256 and 0x80 gives -32,768.
                sample = static_cast<std::int16_t>(in.byte() << 8);
            }
            feed(input::Mic{std::move(samples)});
            break;
        }
    }
    learn();
}

void World::clock_step(FuzzInput& in) {
    // Mostly a few ticks: each costs as much as a message.
    const std::uint8_t how = in.byte();
    // Below 200, time moves by 0 to 1,990 ms in steps of ten; from 200 to 239 by up to 65,535 ms.
    // The rest shift the clock by -128 to 127 hours and then advance by nothing.
    if (how < 200) {
        advance(std::chrono::milliseconds(std::int64_t{how} * 10));
    } else if (how < 240) {
        advance(std::chrono::milliseconds(in.number<std::uint16_t>()));
    } else {
        // The computer slept, or its clock was set.
        shift_clock(std::chrono::hours(in.number<std::int8_t>()));
        advance(0ms);
    }
    learn();
}

void World::restart_step(FuzzInput& in) {
    if (in.flag()) {
        restart();
    } else {
        // When nothing has been saved, the engine starts from no state at all, not from an empty
        // text.
        restart_from(saved().empty() ? std::nullopt : std::optional(saved()));
    }
    // The strangers' links belonged to the engine before the restart. With the flags left set,
    // later frames would go in on connections that the new one was never told of.
    stranger_on_lan_ = stranger_on_ble_ = false;
}

// Renders the whole of kViews whatever has changed, and so also reaches views whose change was not
// reported. Afterwards nothing counts as changed for the next glance().
void World::look() {
    for (const std::string_view name : kViews) {
        look_at(name);
    }
    changed_.clear();
    looked_argument_ = argument();
}

void World::glance() {
    // Compared with the argument of the last rendering, so an unchanged one costs nothing.
    const bool new_argument = argument() != looked_argument_;
    for (const std::string_view name : kViews) {
        // Names are matched up to the first underscore, as learn() stores them: a change of
        // "browse" renders "browse_items" too. A name without an underscore is compared whole.
        if (changed_.contains(name.substr(0, name.find('_')))) {
            look_at(name);
        } else if (new_argument && takes_argument(name)) {
            (void)view(name, json::as_text(argument()).value_or("")).dump();
        }
    }
    changed_.clear();
    looked_argument_ = argument();
}

void World::look_at(std::string_view name) {
    // nlohmann's own dump throws on bytes that are not UTF-8: a text cut inside a character is a fault.
    (void)view(name).dump();
    // These were rendered without an argument above and are now rendered with the newest heard
    // value, or with an empty text if that value gives none.
    if (takes_argument(name)) {
        (void)view(name, json::as_text(argument()).value_or("")).dump();
    }
}

Json World::argument() const {
    // Null until something has been heard, then the newest value.
    return heard_.empty() ? Json() : heard_.back();
}

Json World::value(FuzzInput& in, int depth) {
    // A quarter of the values repeat something heard. While nothing has been heard, no byte is
    // spent on the choice.
    if (!heard_.empty() && in.byte() < 64) {
        return heard_[in.below(heard_.size())];
    }
    return in.value(kWords, depth);
}

Json World::members(FuzzInput& in, Json object) {
    for (std::size_t count = in.byte() % 8; count > 0; --count) {
        // A repeated word overwrites its earlier value, and since the words include "t" and "cmd",
        // even the kind that the caller set can be replaced.
        object[std::string(in.pick(std::span(kWords)))] = value(in);
    }
    return object;
}

// The effects are cleared at the end, so a new check on them has to stand before that.
void World::learn() {
    const std::vector<Json>& received = phone_.heart().link().received();
    // received_seen_ keeps the place in the phone's list between steps, so a message is learned
    // from once.
    for (; received_seen_ < received.size(); ++received_seen_) {
        for (const auto& [key, member] : received[received_seen_].items()) {
            // Only top-level numbers and strings of up to 64 bytes are kept, which suits ids and
            // leaves long bodies out.
            if ((member.is_string() && member.get_ref<const std::string&>().size() <= 64) ||
                member.is_number()) {
                heard_.push_back(member);
            }
        }
    }
    while (heard_.size() > kMostHeard) {
        // The oldest goes first, so the back stays the newest, which argument() relies on.
        heard_.pop_front();
    }
    for (const auto& save : effects<engine::effect::Save>()) {
        if (!engine::Saved::from_json(text_of(save.state))) {
            std::abort();  // the next start would have forgotten the phone
        }
    }
    for (const auto& changed : effects<engine::effect::Changed>()) {
        // Cut at the first underscore, just as glance() cuts the names it looks up.
        changed_.insert(changed.view.substr(0, changed.view.find('_')));
    }
    for (const auto& notice : effects<engine::effect::Notify>()) {
        // A notice carries its texts out of the engine as they are, so a character cut in half
        // would show here.
        if (!text::is_utf8(notice.title) || !text::is_utf8(notice.body) || !text::is_utf8(notice.peer)) {
            std::abort();
        }
    }
    // The last start wins. Without a new one the old serial stays, so reports can also arrive for
    // a transfer that is over.
    if (const auto starts = effects<engine::TransferStart>(); !starts.empty()) {
        transfer_serial_ = starts.back().serial;
    }
    // Kept, a call's sound would fill the memory.
    clear_effects();
}

}  // namespace quilm::fuzz
