/*
 * Reads and writes length-prefixed messages on a TCP stream, refusing sizes out of range before
 * any body is read or sent.
 */
#include "lan/frames.h"

#include <cstdint>

#include <fmt/core.h>

namespace quilm::lan {

IoResult<std::optional<Bytes>> read_frame(net::TcpStream& stream, const std::function<std::size_t()>& limit,
                                          const net::Wait& wait) {
    ByteArray<sizeof(std::uint32_t)> header{};
    // Any first bytes will do here: none means an end between frames, while an end after 1 to 3
    // bytes is a truncated header.
    const auto begun = stream.read_some(header, wait);
    if (!begun) {
        return fail(begun.error());
    }
    if (*begun == 0) {
        return std::nullopt;
    }
    if (const auto rest = stream.read_exact(MutableByteView(header).subspan(*begun), wait); !rest) {
        const bool truncated = rest.error().kind == IoErrorKind::UnexpectedEof;
        return truncated ? io_fail(IoErrorKind::UnexpectedEof, "truncated frame header") : fail(rest.error());
    }

    const std::size_t length = from_be<std::uint32_t>(header);
    // Checked before the body is allocated, so a header that claims 4 GiB reserves nothing.
    if (const std::size_t most = limit(); length == 0 || length > most) {
        return io_fail(IoErrorKind::InvalidData, fmt::format("frame length {} exceeds {}", length, most));
    }
    Bytes body(length);
    return stream.read_exact(body, wait).map([&] { return std::optional(std::move(body)); });
}

IoResult<void> write_frame(net::TcpStream& stream, ByteView body, const net::Wait& wait) {
    // The upper bound also keeps the cast to 32 bits exact.
    if (body.empty() || body.size() > kMaxSecureFrame) {
        return io_fail(IoErrorKind::InvalidInput, "bad frame size");
    }
    return stream.write_all(to_be(static_cast<std::uint32_t>(body.size())), body, wait);
}

}  // namespace quilm::lan
