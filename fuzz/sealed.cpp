// What the paired phone seals, taken as bodies of any bytes: the texts of "x" messages and the bodies of "xb"
// ones, deflated or not, between the phone's own messages and the passing of time.

#include <cstddef>
#include <cstdint>

#include "fuzz/support/world.h"

using namespace quilm;

namespace {

constexpr int kMostSteps = 50;
// A deflated body this long inflates to some 64 MiB.
constexpr std::size_t kMostBytes = 65'535;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in({data, size});
    fuzz::World world(fuzz::World::Start::Linked);
    phone::Link& link = world.phone().heart().link();
    for (int step = 0; step < kMostSteps && !in.empty(); ++step) {
        switch (in.byte() % 4) {
            case 0:
                link.send_sealed_text(in.piece(kMostBytes));
                break;
            case 1: {
                const ByteView body = in.piece(kMostBytes);
                link.send_bulk_body(body, in.flag());
                break;
            }
            case 2:
                world.phone_step(in);
                break;
            default:
                world.clock_step(in);
                break;
        }
        world.phone().flush();
    }
    world.look();
    return 0;
}
