#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/time.h"
#include "core/advert.h"
#include "core/lan_peer.h"
#include "core/lan_problem.h"

namespace quilm::engine {

class Identity;
class Routes;
class Turn;
struct Saved;

// Has the transports look for the paired phone, remembers where it was, and backs off from a phone that
// takes the connection but not the hello.
class PhoneSearch {
public:
    PhoneSearch(Turn& turn, Saved& saved, const Identity& identity);

    void add_routes(Routes& routes);

    // With no phone paired, stops both transports.
    void find_paired_phone();
    // Only on the local network, as far as a pause lets it; Bluetooth is left as it is.
    void find_on_lan();

    // A LAN link ended before it was secure; `reason` is the phone's, if it gave one.
    void lan_retry(std::string_view reason = {});
    void reset_retries();
    std::uint32_t failed_links() const { return failed_links_; }

    // A pause keeps an invite's search off the local network, and the paired phone's search to the places
    // where no stranger can pass for the phone. Bluetooth goes on.
    void pause_lan_until(Millis time) { paused_until_ = time; }
    bool lan_paused() const;

    // True once, when a pause is over.
    bool take_resumption();

    void remember(const core::LanPeer& phone);
    std::optional<core::LanPeer> remembered() const;

    void on_not_found(core::LanProblem problem);
    void clear_diagnosis() { diagnosis_.reset(); }

    // What the user can be told of why the phone is out of reach.
    const std::optional<core::LanProblem>& diagnosis() const { return diagnosis_; }
    const std::optional<std::string>& refusal() const { return refusal_; }

private:
    void find_on_lan(const core::AdvertKey& key);
    void on_network_report(const Json& message);

    Turn& turn_;
    Saved& saved_;
    const Identity& identity_;
    std::uint32_t failed_links_ = 0;
    std::optional<Millis> paused_until_;
    std::optional<core::LanProblem> diagnosis_;
    std::optional<std::string> refusal_;
};

}  // namespace quilm::engine
