#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "phone/bus.h"
#include "phone/call_log.h"
#include "phone/code_screen.h"
#include "phone/contacts.h"
#include "phone/link.h"
#include "phone/log_inbox.h"
#include "phone/pairing.h"
#include "phone/place.h"
#include "phone/service.h"
#include "phone/texts.h"

namespace quilm::phone {

// A simulated phone that speaks the real protocol. It has no thread, clock or socket: feed its `link()`, tell
// it the time, give it orders, and carry out what `take_outputs` gives.
class Phone {
public:
    Phone(core::Random& random, Millis now, Place place = {});
    Phone(const Phone&) = delete;
    Phone& operator=(const Phone&) = delete;

    // Builds `Module(bus, link, args...)`, which plugs itself into the bus, and keeps it for the phone's
    // life.
    template <class Module, class... Args>
    Module& add(Args&&... args) {
        auto module = std::make_shared<Module>(bus_, link_, std::forward<Args>(args)...);
        modules_.push_back(module);
        return *module;
    }

    // "do" names the order; README.md lists them. False for an unknown one.
    bool order(const Json& order);

    void set_time(Millis now) { bus_.now = now; }
    // Sets the time and runs the modules' timers.
    void tick(Millis now);

    std::vector<Output> take_outputs() { return std::exchange(bus_.outputs, {}); }

    Bus& bus() { return bus_; }
    Place& place() { return place_; }
    Link& link() { return link_; }
    Pairing& pairing() { return pairing_; }
    const CodeScreen& code_screen() const { return code_screen_; }
    const Texts& texts() const { return texts_; }

private:
    Bus bus_;
    Place place_;
    Link link_{bus_};
    Pairing pairing_{bus_, link_, place_};
    CodeScreen code_screen_{bus_, link_, pairing_};
    Service service_{bus_, link_, place_};
    Contacts contacts_{bus_, link_};
    CallLog call_log_{bus_, link_};
    Texts texts_{bus_, link_};
    LogInbox log_inbox_{bus_, link_};
    std::vector<std::shared_ptr<void>> modules_;
};

}  // namespace quilm::phone
