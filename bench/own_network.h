#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "measure.h"

namespace quilm::bench {

// The benchmark's program searches for its phone, so `main` first starts over in a network of its own, where
// the simulated phone is the only neighbour. Returns the exit code.
template <class Run>
int in_own_network(const char* name, char** arguments, Run run) {
    if (std::getenv("QUILM_PHONE_ADDRESS") == nullptr) {
        execl(QUILM_TWO_NETWORKS, QUILM_TWO_NETWORKS, arguments[0], nullptr);
        std::perror(QUILM_TWO_NETWORKS);
        return EXIT_FAILURE;
    }
    return run_benchmark(name, run);
}

}  // namespace quilm::bench
