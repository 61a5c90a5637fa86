/*
 * Turns the command line into a place for a phone, then takes one JSON order per line from
 * standard input and prints one JSON report per line. Orders run on the server's thread, one after
 * another, and each ends with a "done" report that a driver can wait for. The program ends when
 * its input does.
 */
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/text.h"
#include "phone/calls/call_socket.h"
#include "phone/files/files.h"
#include "phone/server/phone_server.h"

namespace quilm::phone {
namespace {

constexpr const char* kUsage = "usage: quilm-phone [--address PRIVATE_IPV4]... [--port PORT]\n";

std::optional<Place> read_arguments(std::span<char*> arguments) {
    Place place;
    for (; arguments.size() >= 2; arguments = arguments.subspan(2)) {
        const std::string_view name = arguments[0];
        const auto address = Ipv4::parse(arguments[1]);
        const auto port = text::parse_int<std::uint16_t>(arguments[1]);
        if (name == "--address" && address && address->is_private()) {
            place.addresses.push_back(*address);
        } else if (name == "--port" && port) {
            place.port = *port;
        } else {
            return std::nullopt;
        }
    }
    return arguments.empty() ? std::optional(place) : std::nullopt;
}

void print(const Json& report) {
    // The flush matters: a reader at the other end of a pipe gets each report at once.
    std::cout << json::dump(report) << std::endl;
}

void obey(Phone& phone, const std::string& line) {
    const Json order = json::parse(line).value_or(Json());
    try {
        if (!phone.order(order)) {
            phone.bus().report("error", {{"why", "unknown order"}});
        }
    } catch (const std::exception& failure) {
        // Caught here, a failed order costs one report; uncaught, it would pass through
        // PhoneServer::run() and end the input loop.
        phone.bus().report("error", {{"why", failure.what()}});
    }
    phone.bus().report("done", {{"do", json::text(order, "do")}});
}

int serve(const Place& place) {
    const auto started = PhoneServer::start(place, print);
    if (!started) {
        std::cerr << "quilm-phone: " << started.error() << '\n';
        return 1;
    }
    PhoneServer& server = **started;
    const std::jthread calls = serve_calls(server);
    server.run([](Phone& phone) {
        const auto& addresses = phone.place().addresses;
        phone.add<Files>(addresses.empty() ? net::kLoopback : addresses.front());
        // start() has already stored the bound port in the place, so a phone started with port 0
        // reports its real number here.
        phone.bus().report("ready", {{"port", phone.place().port},
                                     {"code", phone.code_screen().code()},
                                     {"invite", phone.pairing().invite()}});
    });
    // Reports are written by the phone's thread, so reading input must not flush std::cout from
    // this one.
    std::cin.tie(nullptr);
    for (std::string line; std::getline(std::cin, line);) {
        server.run([&line](Phone& phone) { obey(phone, line); });
    }
    return 0;
}

}  // namespace
}  // namespace quilm::phone

int main(int count, char** arguments) {
    const auto place = quilm::phone::read_arguments(std::span(arguments, count).subspan(1));
    if (!place) {
        std::cerr << quilm::phone::kUsage;
        return 2;
    }
    return quilm::phone::serve(*place);
}
