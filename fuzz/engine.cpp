// The engine behind the seal: started paired, linked, in a call or in a transfer, and then fed what the phone
// says under the seal, what a stranger says outside it, the user's commands, the workers' reports and time.

#include <cstddef>
#include <cstdint>

#include "fuzz/support/world.h"

using namespace quilm;

namespace {

constexpr int kMostSteps = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in({data, size});
    fuzz::World world(static_cast<fuzz::World::Start>(in.byte() % fuzz::World::kStarts));
    for (int step = 0; step < kMostSteps && !in.empty(); ++step) {
        const std::uint8_t choice = in.byte() % 16;
        if (choice < 6) {
            world.phone_step(in);
        } else if (choice < 9) {
            world.user_step(in);
        } else if (choice < 11) {
            world.worker_step(in);
        } else if (choice < 14) {
            world.clock_step(in);
        } else if (choice < 15) {
            world.stranger_step(in);
        } else {
            world.restart_step(in);
        }
        if (step % 8 == 0) {
            world.glance();
        }
    }
    world.look();
    return 0;
}
