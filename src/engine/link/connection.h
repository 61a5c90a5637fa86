#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/lan_messages.h"
#include "engine/link/candidates.h"
#include "engine/link/code_pairing.h"
#include "engine/link/handshake.h"
#include "engine/link/identity.h"
#include "engine/link/invite_pairing.h"
#include "engine/link/keepalive.h"
#include "engine/link/link.h"
#include "engine/link/phone_search.h"
#include "engine/pairing_facts.h"

namespace quilm::engine {

// Decides what the link is for: a typed code, an invite or the paired phone, in that order. It hands each
// transport event and each unsealed message to whichever of them is concerned.
class Connection {
public:
    Connection(Turn& turn, Link& link, Saved& saved, ServiceGate& gate, LinkEvents& events,
               const EngineConfig& config);

    void add_routes(Routes& routes);
    void start();

    // Each runs once a tick, in its place among the others.
    void try_typed_code();
    void give_up_overdue_invite();
    void resume_search();
    void close_unsecured_link();
    void keep_alive();
    // The phone had its time to hear our "unpaired": it is forgotten now.
    void forget_when_due();

    void on_ble_connected(std::uint64_t value_size);
    void on_ble_closed();
    void on_lan_event(const core::LanEvent& event);
    void receive(ByteView bytes);

    PairingFacts pairing_facts() const;

private:
    void on_lan_connected(const core::lan_event::Connected& event);
    void on_lan_closed(const core::lan_event::Closed& closed);
    void on_lan_frame(const core::lan_event::Frame& frame);
    bool is_link(std::uint64_t connection) const;
    bool seeks_paired_phone() const;
    void take_proven(ProvenCandidate proven);
    void greet();
    void route(const Json& message);
    void on_overflow();
    void on_pair_ok();

    void pair(std::optional<core::BridgePair> invite);
    void pair_code(std::string_view typed);
    void pair_cancel();
    void give_up_invite();
    void unpair();
    void forget();

    void link_closed(Transport transport, std::string_view reason);
    void give_up_link(std::string_view reason);
    void start_search();

    bool goes_by_bluetooth() const;
    void add_link_keys(Json& view) const;

    Turn& turn_;
    Link& link_;
    Saved& saved_;
    ServiceGate& gate_;
    LinkEvents& events_;
    Identity identity_;
    PhoneSearch search_;
    Handshake handshake_;
    Candidates candidates_;
    Keepalive keepalive_;
    InvitePairing invite_;
    CodePairing code_;
    std::optional<Millis> forget_at_;
};

}  // namespace quilm::engine
