#include "support/linux/private_bus.h"

namespace quilm::test {
namespace {

// Without service folders the bus starts nothing by itself: no second keyring, and no password dialog.
Command bus_in(const TempFolder& folder) {
    const std::string config =
        "<busconfig><type>session</type><listen>unix:path=" + (folder / "bus").string() +
        R"(</listen><policy context="default"><allow own="*"/>)"
        R"(<allow send_destination="*"/><allow receive_sender="*"/></policy></busconfig>)";
    return {"dbus-daemon", "--nofork", "--syslog-only", "--print-address",
            "--config-file=" + folder.write("bus.conf", config).string()};
}

}  // namespace

PrivateBus::PrivateBus()
    : daemon_(bus_in(folder_)), address_("DBUS_SESSION_BUS_ADDRESS", daemon_.read_line().value()) {}

}  // namespace quilm::test
