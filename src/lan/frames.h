#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "base/bytes.h"
#include "base/io_error.h"
#include "net/tcp.h"

// On a connection each message of the link is one frame: its length in 4 big-endian bytes, then its body.
namespace quilm::lan {

inline constexpr std::size_t kMaxPlainFrame = 16 * kKiB;
inline constexpr std::size_t kMaxSecureFrame = 2 * kMiB;

// None when the stream ends between two frames. `limit` is asked once the header has come: the link may
// have become secure while we waited for it.
IoResult<std::optional<Bytes>> read_frame(net::TcpStream& stream, const std::function<std::size_t()>& limit,
                                          const net::Wait& wait);

IoResult<void> write_frame(net::TcpStream& stream, ByteView body, const net::Wait& wait);

}  // namespace quilm::lan
