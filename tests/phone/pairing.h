#pragma once

#include <optional>
#include <string>

#include "core/advert.h"
#include "core/crypto.h"
#include "phone/bus.h"
#include "phone/link.h"
#include "phone/place.h"

namespace quilm::phone {

// The phone's identity and the one computer it trusts: takes "pair" and answers "hello".
class Pairing {
public:
    Pairing(Bus& bus, Link& link, const Place& place);

    core::P256Public public_key() const;
    std::string invite() const;

    // Pairs without the ceremony.
    void trust(ByteView computer_public);
    bool paired() const { return !computer_.empty(); }

    // Both are nothing while no computer is paired.
    std::optional<core::AdvertKey> advert_key() const;
    std::optional<core::AdvertValue> advert_value() const;

private:
    void on_pair(const Json& message);
    void on_hello(const Json& message);
    bool saw_invite(const Json& message, ByteView computer_public) const;
    void report_invite();
    void forget();

    Bus& bus_;
    Link& link_;
    const Place& place_;
    core::P256Secret secret_;
    ByteArray<16> invite_secret_;
    Bytes computer_;
    bool full_ = false;
    std::string pair_refusal_;
    std::string hello_refusal_;
};

}  // namespace quilm::phone
