#pragma once

#include <optional>
#include <string>

#include "core/crypto.h"
#include "phone/bus.h"
#include "phone/link.h"
#include "phone/pairing.h"

namespace quilm::phone {

// The screen that shows a pair code: hands the invite to a computer that proves it knows the code.
class CodeScreen {
public:
    CodeScreen(Bus& bus, Link& link, const Pairing& pairing);

    const std::string& code() const { return code_; }
    bool open() const { return state_ == "open"; }

private:
    struct Exchange {
        core::Sha256Digest proof;
        core::SymmetricKey seal_key;
    };

    void on_share(const Json& message);
    void on_proof(const Json& message);
    void refuse(const std::string& why);

    Bus& bus_;
    Link& link_;
    const Pairing& pairing_;
    std::string code_;
    std::string state_ = "open";  // anything else is the reason it gives for refusing
    std::optional<Exchange> exchange_;
};

}  // namespace quilm::phone
