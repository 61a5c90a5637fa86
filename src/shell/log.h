#pragma once

#include "base/log.h"

namespace quilm::shell {

constexpr log::Target kLog{"quilm_desktop"};

}  // namespace quilm::shell
