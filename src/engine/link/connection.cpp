/*
 * Steers the single link between this computer and a phone. Bluetooth bytes and LAN frames of the
 * link meet in `receive`, which hands whole messages to the code trial while one runs and
 * otherwise to `route`, from where sealed ones go on to the gate. The helpers share `turn_`,
 * `link_` and `identity_`, so what one of them does to the link is seen by the next. A link that
 * ends passes through `link_closed`, which clears the session state, and callers then use
 * `start_search` to look for a phone again.
 */
#include "engine/link/connection.h"

#include <utility>

#include "base/ipv4.h"
#include "base/overloaded.h"
#include "base/text.h"
#include "core/pair_code.h"
#include "engine/link/link_events.h"
#include "engine/model/saved.h"
#include "engine/routes.h"
#include "engine/service_gate.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

// Below this, a fragment's own wrapping leaves next to no room for what it carries.
constexpr std::uint64_t kSmallestValueSize = 130;

// Time for our "unpaired" to leave before the link is cut.
constexpr Millis kFarewell = 600;

// A picture comes as a data URL or as bare base64.
Bytes picture_bytes(std::string_view data) {
    // In "data:image/png;base64,AAAA" all up to the comma goes and "AAAA" stays. Base64 itself has
    // no comma, so a bare string is left whole.
    if (const std::size_t comma = data.find(','); comma != std::string_view::npos) {
        data.remove_prefix(comma + 1);
    }
    // Text that does not decode yields no bytes, not an error of its own; a command without "data"
    // ends up the same way.
    return core::crypto::b64_decode_standard(text::trim(data)).value_or(Bytes{});
}

// Uses the same parser as the `pair_code` command, so a code that is "ok" here passes the check
// there too. It reads and changes no state of the connection.
Json code_check_view(std::string_view typed) {
    const auto code = core::pair_code::parse(typed);
    return {{"state", code ? "ok" : core::pair_code::error_name(code.error())}};
}

LanRoute route_of(const core::lan_event::Connected& event) {
    LanRoute route{.via = event.method,
                   .callback_port = event.callback_port,
                   .hotspot = event.hotspot,
                   .connection = event.connection};
    // `peer` is what `Handshake::complete` later remembers as the phone's address. A private
    // address with port 0, or a public one with a good port, leaves it empty, so neither is
    // remembered.
    if (const auto address = Ipv4::parse(event.addr); address && address->is_private() && event.port != 0) {
        route.peer = core::LanPeer{event.addr, event.port};
    }
    return route;
}

// All that belongs to one phone; only our own key stays.
void drop_phone_data(Saved& saved) {
    // Assigning a fresh `Saved` puts every other field back to its default, including any field
    // added later. The new value is built in full before it is assigned, so moving the key out of
    // the same object works.
    saved = Saved{.static_priv = std::move(saved.static_priv)};
}

}  // namespace

// Members are built in the order the header declares them: `identity_` and `search_` must stay
// ahead of the helpers that take them, and `invite_` ahead of `code_`.
Connection::Connection(Turn& turn, Link& link, Saved& saved, ServiceGate& gate, LinkEvents& events,
                       const EngineConfig& config)
    : turn_(turn),
      link_(link),
      saved_(saved),
      gate_(gate),
      events_(events),
      identity_(saved, turn.random()),
      search_(turn, saved, identity_),
      handshake_(turn, link, identity_, search_, gate, events, config),
      candidates_(turn, identity_, search_),
      keepalive_(turn, link),
      invite_(turn, link, identity_, search_, config),
      code_(turn, link, identity_, search_, invite_) {
    // A state from before the flag existed: a phone never seen on the network was paired over Bluetooth.
    if (identity_.paired() && !saved_.ble.has_value()) {
        saved_.ble = !saved_.lan_last.has_value();
    }
}

// The handlers capture `this`, so the connection has to stay where it is for as long as the routes
// can be called.
void Connection::add_routes(Routes& routes) {
    routes.command("pair_text", [this](const Json& command) {
        pair(core::pair::parse_bridge_pair(json::text(command, "text")));
    });
    routes.command("pair_image", [this](const Json& command) {
        pair(core::pair::scan_pair_image(picture_bytes(json::find_text(command, "data").value_or(""))));
    });
    routes.command("pair_code", [this](const Json& command) { pair_code(json::text(command, "code")); });
    routes.command("pair_cancel", [this](const Json&) { pair_cancel(); });
    routes.command("unpair", [this](const Json&) { unpair(); });
    routes.message("unpaired", [this](const Json&) {
        turn_.note("link: the SIM phone removed this computer");
        // No farewell is needed as in `unpair`: the phone already knows.
        forget();
    });
    routes.view("code_check", code_check_view);
    routes.link_keys([this](Json& view) { add_link_keys(view); });
    search_.add_routes(routes);
    keepalive_.add_routes(routes);
    invite_.add_routes(routes);
}

void Connection::start() {
    link_.set_searching(identity_.paired());
    start_search();
}

void Connection::try_typed_code() {
    if (code_.active()) {
        code_.tick();
    }
}

void Connection::give_up_overdue_invite() {
    if (invite_.overdue()) {
        give_up_invite();
    }
}

void Connection::resume_search() {
    // `take_resumption` stands last on purpose. While a code, an invite or a link is in the way it
    // is not even called, so a resumption that is due is left for a later tick.
    if (!code_.active() && !invite_.pending() && !link_.up() && search_.take_resumption()) {
        start_search();
    }
}

// A pairing takes the time it needs, and so does the user who is asked whether to replace another computer.
void Connection::close_unsecured_link() {
    candidates_.tick();
    if (!code_.active() && !invite_.pending() && !invite_.awaits_choice()) {
        handshake_.tick();
    }
}

void Connection::keep_alive() {
    keepalive_.tick();
}

void Connection::forget_when_due() {
    // `forget` clears `forget_at_`, so this runs once per farewell.
    if (forget_at_ && turn_.now() >= *forget_at_) {
        forget();
    }
}

void Connection::on_ble_connected(std::uint64_t value_size) {
    if (value_size < kSmallestValueSize) {
        turn_.note("link: value size {} is too small, closing", value_size);
    }
    // A size of 129 is refused and 130 is accepted. While a code is tried, Bluetooth is refused
    // whatever its size, since the trial runs over the local network.
    if (value_size < kSmallestValueSize || code_.active()) {
        turn_.push_effect(effect::Ble{BleDisconnect{}});
        return;
    }
    // Bluetooth has won: the LAN search and its candidates end before the link is marked as up,
    // and only then is the phone greeted over it.
    turn_.push_effect(effect::Lan{core::lan_command::Stop{}});
    candidates_.forget();
    link_.came_up_on_ble(sat::cast<std::size_t>(value_size));
    greet();
}

void Connection::on_ble_closed() {
    // `on_ble_connected` takes no link during a trial, so this end is not that of the trial's
    // link. Going on would reset the LAN connection to the phone that is being asked.
    if (!code_.active()) {
        link_closed(Transport::Ble, "link closed");
        start_search();
    }
}

void Connection::on_lan_event(const core::LanEvent& event) {
    namespace lan = core::lan_event;
    std::visit(Overloaded{
                   [this](const lan::Connected& connected) { on_lan_connected(connected); },
                   [this](const lan::Closed& closed) { on_lan_closed(closed); },
                   [this](const lan::Frame& frame) { on_lan_frame(frame); },
                   [this](const lan::NotFound& not_found) {
                       turn_.note_str(not_found.text);
                       search_.on_not_found(not_found.problem);
                   },
                   [this](const lan::Note& note) { turn_.note_str(note.text); },
               },
               event);
}

void Connection::on_lan_connected(const core::lan_event::Connected& event) {
    // A connection on trial does not become the link yet. It waits among the candidates until
    // `take_proven` promotes it, or is dismissed by its own number so that other connections stay.
    if (event.on_trial) {
        if (seeks_paired_phone()) {
            candidates_.admit(event.addr, route_of(event));
        } else {
            turn_.push_effect(effect::Lan{core::lan_command::Dismiss{event.connection}});
        }
        return;
    }
    const bool for_code = event.method == "code";
    if (for_code != code_.active()) {
        // Found by a search that has been replaced since.
        if (for_code) {
            turn_.push_effect(effect::Lan{core::lan_command::Close{}});
        }
        return;
    }
    search_.clear_diagnosis();
    candidates_.forget();
    // The route has to be set first: `greet` leads to the handshake, which reads `via` from it.
    link_.came_up_on_lan(route_of(event));
    if (for_code) {
        // No hello here: the phone first has to prove that it shows the code.
        code_.on_link_up({event.addr, event.port});
        turn_.changed("link");
    } else {
        turn_.push_effect(effect::Ble{BleStop{}});
        greet();
    }
}

void Connection::on_lan_closed(const core::lan_event::Closed& closed) {
    // Connections are told apart by number, so a late report about one that was given up does not
    // bring down the link that replaced it.
    if (!is_link(closed.connection)) {
        candidates_.on_closed(closed.connection, closed.reason);
    } else if (code_.active()) {
        code_.on_link_closed();
    } else {
        // Has to come before `link_closed`, which resets the handshake and with it the flag that
        // makes a failed LAN greeting count against the next search.
        handshake_.on_link_failed();
        link_closed(Transport::Lan, closed.reason);
        start_search();
    }
}

void Connection::on_lan_frame(const core::lan_event::Frame& frame) {
    if (is_link(frame.connection)) {
        receive(frame.bytes);
    } else if (auto proven = candidates_.receive(frame.connection, frame.bytes)) {
        take_proven(std::move(*proven));
    }
}

bool Connection::is_link(std::uint64_t connection) const {
    return link_.on_lan() && link_.lan_route().connection == connection;
}

// Only then may anyone on the network stand for the phone, and only on trial.
bool Connection::seeks_paired_phone() const {
    return identity_.paired() && !code_.active() && !invite_.pending() && !invite_.awaits_choice() &&
           !link_.up();
}

// The candidate has already answered a hello, so `greet` is skipped and its session is used
// directly. The link must be up on the LAN before `complete`, which reads the route and the
// transport.
void Connection::take_proven(ProvenCandidate proven) {
    turn_.note("lan: found by {}", proven.route.via);
    link_.came_up_on_lan(std::move(proven.route));
    turn_.push_effect(effect::Ble{BleStop{}});
    search_.clear_diagnosis();
    handshake_.complete(std::move(proven.session));
}

void Connection::greet() {
    // The invite goes first, so a computer that is already paired can still be paired with another
    // phone. A link that serves neither purpose is closed.
    if (invite_.pending()) {
        invite_.on_link_up();
    } else if (identity_.paired()) {
        handshake_.greet();
    } else {
        link_.close_link();
    }
    turn_.changed("link");
}

void Connection::receive(ByteView bytes) {
    // What was still on its way when we gave the link up.
    if (!link_.up()) {
        return;
    }
    // Counts any bytes as a sign of life, also a fragment that completes no message yet.
    keepalive_.on_received();
    const auto [message, overflow] = link_.receive(bytes);
    if (overflow) {
        on_overflow();
    } else if (message && code_.active()) {
        code_.on_message(*message);
    } else if (message) {
        route(*message);
    }
}

// Only "x" and "xb" messages that open reach the gate; one that does not open is dropped. The
// other kinds are read as plain text and go to the handshake or the invite. A missing or unknown
// "t" does nothing.
void Connection::route(const Json& message) {
    const std::string_view kind = json::find_text(message, "t").value_or("");
    if (kind == "x" || kind == "xb") {
        if (auto opened = kind == "x" ? link_.open(message) : link_.open_bulk(message)) {
            gate_.dispatch_message(std::move(*opened));
        }
    } else if (kind == "hello_ok") {
        handshake_.on_hello_ok(message);
    } else if (kind == "hello_err") {
        handshake_.on_hello_err(message);
    } else if (kind == "restart") {
        handshake_.on_restart();
    } else if (kind == "pair_ok") {
        on_pair_ok();
    } else if (kind == "pair_err") {
        invite_.on_pair_err(message);
    } else if (kind == "peer_full") {
        invite_.on_peer_full(message);
    }
}

void Connection::on_overflow() {
    turn_.note("link: too many unfinished messages before it was secure, closing");
    if (code_.active()) {
        // Only this phone is dropped; the trial itself goes on with others.
        code_.give_up_phone();
    } else {
        // Counted before closing, while the handshake still knows that it was greeting.
        handshake_.on_link_failed();
        link_.close_link();
    }
}

void Connection::on_pair_ok() {
    const auto invite = invite_.on_pair_ok();
    // Without an invite that this answers, nothing saved is touched.
    if (!invite) {
        return;
    }
    std::string phone_key = core::crypto::b64_encode(invite->phone_public);
    // Pairing again with the same phone keeps its data. An empty `bridge_pub` also differs from
    // the key, so a first pairing comes through here, but with no photos to clear.
    if (saved_.bridge_pub != phone_key) {
        // Asked before the data is dropped, since `paired` looks at the `bridge_pub` that goes
        // with it.
        if (identity_.paired()) {
            turn_.push_effect(effect::ClearPhotos{});
        }
        drop_phone_data(saved_);
        saved_.bridge_pub = std::move(phone_key);
        events_.on_other_phone();
    }
    // Set after `drop_phone_data`, which would wipe it.
    saved_.ble = link_.on_ble();
    search_.reset_retries();
    turn_.save();
    turn_.note("pairing: done");
    // Without this, keys from a hello sent less than three seconds ago would hold back the new
    // one, and they belong to the time before this pairing.
    handshake_.reset();
    handshake_.greet();
}

void Connection::pair(std::optional<core::BridgePair> invite) {
    // An unreadable invite only shows an error; a trial, a link or an earlier invite goes on
    // untouched.
    if (!invite) {
        invite_.show_error("not_a_code");
        return;
    }
    if (code_.active()) {
        code_.cancel();
    }
    // A link in phase `Connected` is kept for the new invite. Any other that is up ends now,
    // without waiting for the transport to report it.
    if (link_.up() && link_.phase() != Phase::Connected) {
        link_.close_link();
        give_up_link("pairing again");
    }
    handshake_.reset();
    candidates_.forget();
    invite_.pair(std::move(*invite), turn_.now() + InvitePairing::kTimeAllowed);
}

void Connection::pair_code(std::string_view typed) {
    // A second code does not interrupt a trial or a pending invite; `pair_cancel` has to come
    // first.
    if (code_.active() || invite_.pending()) {
        return;
    }
    auto code = core::pair_code::parse(typed);
    if (!code) {
        turn_.note("pairing: a typed code that can't be one");
        return;
    }
    turn_.note("pairing: a code was typed");
    invite_.cancel();
    invite_.show_error(std::nullopt);
    search_.clear_diagnosis();
    search_.reset_retries();
    // A LAN connection needs no closing: the search for the code's phone drops it.
    if (link_.on_ble()) {
        link_.close_link();
    }
    // The link may still count as up after `close_link`, so it is marked as gone here, before the
    // trial starts.
    if (link_.up()) {
        give_up_link("a code was typed");
    }
    candidates_.forget();
    code_.start(std::move(*code));
}

void Connection::pair_cancel() {
    invite_.cancel();
    if (code_.active()) {
        code_.cancel();
    }
    // A secure link survives the cancelling.
    if (!link_.secure()) {
        link_.close_link();
    }
    // If the link still counts as up, the search starts when its end is reported, in
    // `on_ble_closed` or `on_lan_closed`.
    if (!link_.up()) {
        start();
    }
    turn_.changed("link");
}

void Connection::give_up_invite() {
    // The reason depends on whether a link is up, so it is chosen before the link is closed.
    invite_.fail(link_.up() ? "found, not linked" : "no bridge answered");
    link_.close_link();
    turn_.push_effect(effect::Ble{BleStop{}});
    turn_.push_effect(effect::Lan{core::lan_command::Stop{}});
    if (!link_.up()) {
        start();
    }
}

void Connection::unpair() {
    // Only a secure link can carry the farewell. Asked at 10000 ms, the phone is forgotten at the
    // first tick from 10600 ms on; without such a link it happens at once.
    if (link_.secure()) {
        link_.send({{"t", "unpaired"}});
        forget_at_ = turn_.now() + kFarewell;
    } else {
        forget();
    }
}

void Connection::forget() {
    // Read before the link goes down, as the listeners are told at the end which transport it was.
    const Transport transport = link_.on_lan() ? Transport::Lan : Transport::Ble;
    // The phone may send its own "unpaired" during the farewell. Were the time kept, a later tick
    // would forget again, perhaps a phone paired since.
    forget_at_.reset();
    drop_phone_data(saved_);
    turn_.push_effect(effect::ClearPhotos{});

    if (code_.active()) {
        code_.cancel();
    }
    invite_.cancel();
    search_.clear_diagnosis();
    search_.reset_retries();
    handshake_.reset();
    candidates_.forget();
    gate_.reset();
    link_.went_down();
    link_.set_searching(false);
    turn_.changed("link");
    events_.on_forgotten();
    events_.on_link_closed(transport);

    turn_.save();
    turn_.push_effect(effect::Ble{BleDisconnect{}});
    turn_.push_effect(effect::Ble{BleStop{}});
    turn_.push_effect(effect::Lan{core::lan_command::Close{}});
    turn_.push_effect(effect::Lan{core::lan_command::Stop{}});
}

void Connection::link_closed(Transport transport, std::string_view reason) {
    // An end that is reported after `give_up_link` has already marked it leaves the phase as it is
    // and is not noted twice. The resets run all the same.
    const Phase before = link_.phase();
    link_.went_down();
    link_.set_searching(identity_.paired());
    handshake_.reset();
    gate_.reset();
    // Over Bluetooth there is no telling that the next link is to the same phone.
    if (transport == Transport::Ble && invite_.awaits_choice()) {
        invite_.cancel();
    }
    events_.on_link_closed(transport);
    if (link_.phase() != before) {
        turn_.note("link: gone ({})", reason);
    }
    turn_.changed("link");
}

// Does not wait for the transport's word, which may come after the next link has, or never.
void Connection::give_up_link(std::string_view reason) {
    link_closed(link_.on_lan() ? Transport::Lan : Transport::Ble, reason);
}

void Connection::start_search() {
    // An invite outranks the paired phone, also while the user is still choosing.
    if (invite_.pending() || invite_.awaits_choice()) {
        invite_.start_search();
    } else {
        search_.find_paired_phone();
    }
}

PairingFacts Connection::pairing_facts() const {
    return {.invite_pending = invite_.pending(),
            .invite_has_addresses = invite_.has_addresses(),
            .trying_code = code_.active(),
            .paired = identity_.paired(),
            .paired_over_ble = saved_.ble == true,
            .knows_lan_address = saved_.lan_last.has_value(),
            .failed_lan_links = search_.failed_links()};
}

// Then trouble on the local network is nothing to bother the user with.
bool Connection::goes_by_bluetooth() const {
    if (code_.active() || saved_.lan_last) {
        return false;
    }
    // An invite that names no addresses leaves only Bluetooth. With no invite, it takes a phone
    // that was paired that way.
    return invite_.pending() ? !invite_.has_addresses() : identity_.paired() && saved_.ble == true;
}

void Connection::add_link_keys(Json& view) const {
    // The two LAN keys are set in either case, with an empty value when there is nothing to tell.
    const bool tell_of_lan = !goes_by_bluetooth();
    view["phase"] = text::ascii_lower(phase_name(link_.phase()));
    view["paired"] = identity_.paired();
    view["pairing"] = code_.active() || invite_.pending();
    view["transport"] = link_.on_lan() ? "lan" : "ble";
    view["lan_via"] = link_.lan_route().via;
    view["lan_diag"] = tell_of_lan && search_.diagnosis() ? search_.diagnosis()->to_json() : Json();
    view["lan_refused"] = tell_of_lan ? json::or_null(search_.refusal()) : Json();
    // Unlike "transport", which says "ble" whenever the link is not on the LAN, both paths are
    // false until the link is secure.
    view["path"]["ble"] = link_.secure() && link_.on_ble();
    view["path"]["lan"] = link_.secure() && link_.on_lan();
}

}  // namespace quilm::engine
