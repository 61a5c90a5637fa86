/*
 * Routes orders by their "do" member to handlers on the shared bus, and moves the clock on before
 * the modules' timers run, so that they see the new time.
 */
#include "phone/phone.h"

#include "phone/sample_data.h"

namespace quilm::phone {

Phone::Phone(core::Random& random, Millis now, Place place)
    : bus_{.random = random, .now = now}, place_(std::move(place)) {
    // The sample is itself an order, "load", and so goes back through `order`.
    bus_.orders.on("load_small", [this](const Json&) { order(sample_data::small(bus_.now)); });
    bus_.orders.on("load_large", [this](const Json&) { order(sample_data::large(bus_.now)); });
}

bool Phone::order(const Json& order) {
    return bus_.orders.run(json::text(order, "do"), order);
}

void Phone::tick(Millis now) {
    set_time(now);
    bus_.tick();
}

}  // namespace quilm::phone
