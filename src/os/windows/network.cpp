#include "os/network.h"

#include "base/text.h"
#include "os/network_reports.h"
#include "os/process.h"
#include "os/windows/win32.h"

namespace quilm::os {
namespace {

constexpr std::chrono::seconds kToolLimit{10};

// Empty when the tool is missing or fails.
std::string report_of(std::string_view tool, const std::vector<std::string>& arguments,
                      const std::stop_token& stop) {
    const auto program = system_program(tool);
    if (!program) {
        return {};
    }
    const std::string report =
        run_program(*program, arguments, {.time = kToolLimit, .stop = stop}).value_or("");
    // Depending on the release of Windows, these tools write UTF-8 or the console's old code page.
    const auto decoded = text::is_utf8(report) ? std::nullopt : widen(report, CP_OEMCP);
    return decoded ? narrow(*decoded).value_or(report) : report;
}

}  // namespace

Networks current_networks(const std::stop_token& stop) {
    Networks networks = parse_ipconfig(report_of("ipconfig", {}, stop));
    networks.wifi_name = parse_netsh(report_of("netsh", {"wlan", "show", "interfaces"}, stop));
    return networks;
}

}  // namespace quilm::os
