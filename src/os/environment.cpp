/*
 * Names this computer: `COMPUTERNAME` if set, else `HOSTNAME`, else a fixed word.
 */
#include "os/environment.h"

namespace quilm::os {

std::string device_name() {
    if (auto name = environment_variable("COMPUTERNAME")) {
        return *name;
    }
    return environment_variable("HOSTNAME").value_or("Computer");
}

}  // namespace quilm::os
