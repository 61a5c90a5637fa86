/*
 * Names the calling thread through prctl, without reporting a failure.
 */
#include "os/thread.h"

#include <sys/prctl.h>

namespace quilm::os {

void name_this_thread(const std::string& name) {
    ::prctl(PR_SET_NAME, name.c_str());
}

}  // namespace quilm::os
