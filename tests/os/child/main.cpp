// A program for the process tests to run: it does what its first argument says.

#include <csignal>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "base/path.h"
#include "os/termination.h"
#include "os/thread.h"

namespace {

using namespace quilm;
using namespace std::chrono_literals;

// The result becomes the exit code. Without an order, at(1) throws.
int act(const std::vector<std::string>& arguments) {
    const std::string& order = arguments.at(1);
    if (order == "echo") {
        for (std::size_t index = 2; index < arguments.size(); ++index) {
            std::printf("[%s]", arguments[index].c_str());
        }
    } else if (order == "print") {
        std::fputs(std::string(std::stoul(arguments.at(2)), 'x').c_str(), stdout);
    } else if (order == "hang") {
        os::sleep_for(1h, {});
    } else if (order == "interrupt") {
        std::promise<void> asked;
        // The watch has to be running before the signal is raised, or SIGTERM would simply end the
        // process. Its callback sets the promise, and only then does this thread write "saved".
        const auto watch = os::TerminationWatch::start([&] { asked.set_value(); });
        std::raise(SIGTERM);
        asked.get_future().wait();
        std::fputs("saved", stdout);
    } else {
        // Any other order has to be a number: "3" ends with exit code 3.
        return std::stoi(order);
    }
    return 0;
}

// Serves both entry points, as Windows hands over wide characters and other systems plain ones.
// From here on the arguments are UTF-8.
template <class Char>
int start(int count, Char** words) {
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        arguments.push_back(path_to_utf8(words[index]));
    }
    return act(arguments);
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    return start(argc, argv);
}
#else
int main(int argc, char** argv) {
    return start(argc, argv);
}
#endif
