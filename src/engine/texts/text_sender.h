#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"
#include "base/time.h"
#include "engine/model/text.h"

namespace quilm::engine {

class Link;
class PhoneInfo;
class Routes;
class ServiceGate;
class Turn;
struct Stores;

// Hands the texts written here to the phone, and follows each until it is sent or has failed.
class TextSender {
public:
    // The queue is not saved, so a stored text that was still going out is marked as interrupted.
    TextSender(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate, Stores& stores);

    void add_routes(Routes& routes);
    void time_out_texts();
    void send_waiting_texts();

    // What was written for one phone must not go out through another.
    void reset() { queue_.clear(); }

private:
    struct SendItem {
        std::string id;
        std::string to;
        std::string body;
        std::optional<std::int64_t> sim;
        Millis created = 0;
        std::optional<Millis> last_sent;
    };

    void new_text(std::string_view to, const std::string& body, std::optional<std::int64_t> sim);
    void retry(const std::string& id);
    void on_sms_status(const Json& message);
    void set_text_status(std::string_view id, TextStatus status, std::optional<std::string> error);
    bool is_due(const SendItem& item) const;

    Turn& turn_;
    Link& link_;
    const PhoneInfo& phone_;
    const ServiceGate& gate_;
    Stores& stores_;
    std::vector<SendItem> queue_;
};

}  // namespace quilm::engine
