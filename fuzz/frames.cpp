// Link frames and fragments from a stranger: before the seal, on a connection or a Bluetooth link of its own,
// while the engine is unpaired, pairing by invite or by code, or paired and looking for its phone.

#include <cstddef>
#include <cstdint>

#include "fuzz/support/world.h"

using namespace quilm;

namespace {

constexpr int kMostSteps = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Start = fuzz::World::Start;
    fuzz::FuzzInput in({data, size});
    fuzz::World world(in.pick({Start::Fresh, Start::Pairing, Start::CodePairing, Start::Away}));
    for (int step = 0; step < kMostSteps && !in.empty(); ++step) {
        in.byte() < 32 ? world.clock_step(in) : world.stranger_step(in);
    }
    world.look();
    return 0;
}
