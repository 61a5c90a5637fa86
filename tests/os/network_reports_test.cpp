/*
 * Hands the parsers sample reports as text, so no program has to run. From ipconfig they take
 * private addresses, each with the length of its mask, and the gateways; from netsh they take the
 * name of the Wi-Fi network. The samples vary labels, language and line ends, since the parsers
 * have to go by the order and the form of the values.
 */
#include "os/network_reports.h"

#include <gmock/gmock.h>

namespace quilm::os {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

Ipv4 ip(std::string_view text) {
    return Ipv4::parse(text).value();
}

TEST(Ipconfig, ReadsPrivateAdaptersAndAGatewayOnALineOfItsOwn) {
    const Networks networks = parse_ipconfig(
        "\r\nWindows IP Configuration\r\n\r\n"
        "Ethernet adapter Public:\r\n\r\n"
        "   IPv4 Address. . . . . . . . . . . : 203.0.113.9\r\n"
        "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\r\n"
        "   Default Gateway . . . . . . . . . : 203.0.113.1\r\n\r\n"
        "Wireless LAN adapter Wi-Fi:\r\n\r\n"
        "   Connection-specific DNS Suffix  . : home\r\n"
        "   Link-local IPv6 Address . . . . . : fe80::1c2d:3e4f:5a6b:7c8d%12\r\n"
        "   IPv4 Address. . . . . . . . . . . : 192.168.1.5(Preferred)\r\n"
        "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\r\n"
        "   Default Gateway . . . . . . . . . : fe80::1%12\r\n"
        "                                       fe80::2%12\r\n"
        "                                       192.168.1.1\r\n\r\n"
        "Ethernet adapter Dock:\r\n\r\n"
        "   IPv4 Address. . . . . . . . . . . : 10.0.0.7\r\n"
        "   Subnet Mask . . . . . . . . . . . : 255.0.0.0\r\n"
        "   Default Gateway . . . . . . . . . : 10.0.0.7\r\n"
        "                                       192.168.1.1\r\n");
    EXPECT_THAT(networks.addresses,
                ElementsAre(InterfaceAddress{ip("192.168.1.5"), 24}, InterfaceAddress{ip("10.0.0.7"), 8}));
    EXPECT_THAT(networks.gateways, ElementsAre(ip("192.168.1.1")));
}

TEST(Ipconfig, ReadsAnotherLanguageByTheOrderOfItsLines) {
    const Networks networks = parse_ipconfig(
        "Адаптер беспроводной сети:\n"
        "   Адрес . . . . : 172.20.10.2\n"
        "   Маска . . . . : 255.255.255.240\n"
        "   Шлюз  . . . . : fe80::1%7\n"
        "                   172.20.10.1\n");
    EXPECT_THAT(networks.addresses, ElementsAre(InterfaceAddress{ip("172.20.10.2"), 28}));
    EXPECT_THAT(networks.gateways, ElementsAre(ip("172.20.10.1")));
}

TEST(Ipconfig, DoesNotCarryAnAddressIntoTheNextAdapter) {
    const Networks networks = parse_ipconfig(
        "One:\n   IPv4 Address : 192.168.1.5\n"
        "Two:\n   Subnet Mask : 255.255.255.0\n      192.168.1.1\n");
    EXPECT_THAT(networks.addresses, IsEmpty());
    EXPECT_THAT(networks.gateways, IsEmpty());
}

TEST(Ipconfig, TakesOnlyMasksOfOneUnbrokenRun) {
    EXPECT_EQ(parse_mask(" 255.255.255.254 "), 31);
    EXPECT_EQ(parse_mask("0xffffff00"), 24);
    EXPECT_EQ(parse_mask("0X+FFFFFFFF"), 32);
    for (const char* mask : {"255.0.255.0", "0.0.0.0", "0x", "0xff", "0x0ffffff00", "255.255.255", ""}) {
        EXPECT_FALSE(parse_mask(mask)) << mask;
    }
}

TEST(Netsh, TakesTheFirstRealWifiName) {
    // BSSID must not pass for SSID, and the redacted name is skipped. The third line counts
    // despite its small letters; it loses its quotes and outer spaces but keeps the colon inside
    // the name.
    EXPECT_EQ(
        parse_netsh("    BSSID : aa:bb:cc:dd:ee:ff\r\n    SSID : <Redacted>\r\n    ssid : \" Café: 2 \"\r\n"),
        "Café: 2");
    // Empty names, placeholders for no network, a control character and a name of 65 characters
    // are all turned down.
    for (const std::string& name :
         std::vector<std::string>{"", "\"\"", "<unknown ssid>", "not associated", "is not associated",
                                  "a\u0085b", std::string(65, 'x')}) {
        EXPECT_FALSE(parse_netsh("SSID : " + name)) << name;
    }
}

}  // namespace
}  // namespace quilm::os
