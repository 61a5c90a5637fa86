#pragma once

#include "engine/turn.h"

namespace quilm::engine {

// Has the stored texts saved and redrawn.
inline void texts_changed(Turn& turn) {
    turn.mark_dirty();
    turn.changed("threads");
    turn.changed("thread");
}

}  // namespace quilm::engine
