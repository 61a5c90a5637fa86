// Pairing invites, as a QR code or a paste gives them, and typed pair codes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/ipv4.h"
#include "core/crypto.h"
#include "core/pair.h"
#include "core/pair_code.h"
#include "fuzz/support/fuzz_input.h"

using namespace quilm;

namespace {

// P-256's base point, which is as good a public key as any.
constexpr ByteArray<65> kPoint{0x04, 0x6B, 0x17, 0xD1, 0xF2, 0xE1, 0x2C, 0x42, 0x47, 0xF8, 0xBC, 0xE6, 0xE5,
                               0x63, 0xA4, 0x40, 0xF2, 0x77, 0x03, 0x7D, 0x81, 0x2D, 0xEB, 0x33, 0xA0, 0xF4,
                               0xA1, 0x39, 0x45, 0xD8, 0x98, 0xC2, 0x96, 0x4F, 0xE3, 0x42, 0xE2, 0xFE, 0x1A,
                               0x7F, 0x9B, 0x8E, 0xE7, 0xEB, 0x4A, 0x7C, 0x0F, 0x9E, 0x16, 0x2B, 0xCE, 0x33,
                               0x57, 0x6B, 0x31, 0x5E, 0xCE, 0xCB, 0xB6, 0x40, 0x68, 0x37, 0xBF, 0x51, 0xF5};

// Mostly the fields that a true invite has, so that the parse gets past the keys.
std::string assemble(fuzz::FuzzInput& in) {
    static const std::string point = core::crypto::b64_encode(kPoint);
    // Each flag chooses between the true field and free text, so one field can be wrong while the
    // others hold.
    std::string invite = in.flag() ? "bridgepair" : in.text(16);
    invite += ':' + (in.flag() ? in.pick({std::string("v1"), std::string("lan1")}) : in.text(8));
    invite += ':' + (in.flag() ? point : in.text());
    invite += ':' + core::crypto::b64_encode(in.piece(40));
    while (!in.empty()) {
        // Either sign may come before the next text, so the tail can form further fields as well
        // as lists inside one: texts a and b after a colon and a comma give ":a,b". A round reads
        // at least the flag's byte, so the loop ends with the input.
        invite += in.flag() ? ':' : ',';
        invite += in.text(40);
    }
    return invite;
}

void check_invite(const core::BridgePair& invite) {
    // An invite without addresses passes here; one with port 0 does not.
    if (invite.addresses.size() > 4 || invite.port == 0) {
        std::abort();
    }
    for (auto address = invite.addresses.begin(); address != invite.addresses.end(); ++address) {
        const auto parsed = Ipv4::parse(*address);
        // The search covers only the addresses before this one, and finding none returns its end,
        // which is address itself. In a, b, a the third search stops at the first a, so the repeat
        // aborts.
        if (!parsed || !parsed->is_private() ||
            std::find(invite.addresses.begin(), address, *address) != address) {
            std::abort();
        }
    }
}

void check_code(std::string_view typed) {
    const auto code = core::pair_code::parse(typed);
    if (!code) {
        return;
    }
    const bool symbols_right = code->size() == 8 && std::ranges::all_of(*code, [](char symbol) {
                                   return core::pair_code::kAlphabet.find(symbol) != std::string_view::npos;
                               });
    // The length is checked first, and the short circuit keeps substr and back() from a code of
    // another size. The eighth symbol must be the one computed from the first seven.
    if (!symbols_right ||
        core::pair_code::check_symbol(std::string_view(*code).substr(0, 7)) != code->back()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in({data, size});
    const std::string text = in.flag() ? assemble(in) : std::string(text_of(in.rest()));
    if (const auto invite = core::pair::parse_bridge_pair(text)) {
        check_invite(*invite);
    }
    // The same text is tried as a typed code too, whether or not it was an invite.
    check_code(text);
    return 0;
}
