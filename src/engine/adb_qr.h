#pragma once

#include <optional>
#include <string>

#include "base/json_fwd.h"
#include "base/time.h"

namespace quilm::engine {

class Link;
class Routes;
class Turn;

// Shows the phone's wireless-debugging pairing picture, which its own camera cannot scan off its own screen.
class AdbQr {
public:
    AdbQr(Turn& turn, Link& link);

    void add_routes(Routes& routes);
    // The outcome of a pairing is shown for a moment, and then the picture goes.
    void close_when_settled();

    // Takes the picture down without a word to the phone.
    void close();

private:
    struct Outcome {
        bool paired;
        Millis at;
    };

    struct Picture {
        std::string id;
        std::string qr;
        std::string button;  // these two are the phone's own words, in its language
        std::string wireless;
        std::optional<Outcome> outcome;
    };

    void show(const Json& message);
    void on_end(const Json& message);
    void dismiss();
    Json view() const;

    Turn& turn_;
    Link& link_;
    std::optional<Picture> picture_;
};

}  // namespace quilm::engine
