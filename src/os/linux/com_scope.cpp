/*
 * On Linux, entering and leaving the scope runs no code of its own.
 */
#include "os/com_scope.h"

namespace quilm::os {

ComScope::ComScope() = default;
ComScope::~ComScope() = default;

}  // namespace quilm::os
