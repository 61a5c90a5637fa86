/*
 * Compresses and expands raw DEFLATE data that is held whole in memory. Both directions set up a
 * zlib state, leave its release to a guard and share one loop; they differ in the zlib function it
 * steps and in the output size it allows. Only expansion has a real ceiling, since a short input
 * can unfold to an enormous output.
 */
#include <limits>
#include <memory>
#include <new>

#define ZLIB_CONST
#include <zlib.h>

#include "core/wire.h"

namespace quilm::core::wire {
namespace {

constexpr int kLevel = 6;
constexpr int kMemoryLevel = 8;
// A negative window size makes zlib write and expect bare DEFLATE data, without header or
// checksum.
constexpr int kRawWindowBits = -MAX_WBITS;
constexpr std::size_t kStep = 32 * kKiB;

using Finisher = std::unique_ptr<z_stream, int (*)(z_stream*)>;

// Runs one of zlib's two directions over the whole input.
Result<Bytes, Unread> pump(z_stream& stream, int (*step)(z_stream*, int), ByteView input,
                           std::size_t max_size) {
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());
    Bytes out;
    ByteArray<kStep> piece;
    while (true) {
        stream.next_out = piece.data();
        stream.avail_out = kStep;
        const int status = step(&stream, Z_FINISH);
        const std::size_t made = kStep - stream.avail_out;
        // A piece filled to its last byte may have more to follow. One with room left and no end
        // of stream means that the input stopped early, so a truncated stream fails here instead
        // of looping forever.
        const bool wants_room = (status == Z_OK || status == Z_BUF_ERROR) && made == kStep;
        if (status != Z_STREAM_END && !wants_room) {
            return fail(Unread::Malformed);
        }
        // Subtracting cannot wrap, because `out` never grows past `max_size`; adding could, as
        // `deflate` passes the largest size_t.
        if (made > max_size - out.size()) {
            return fail(Unread::TooLong);
        }
        append(out, ByteView(piece).first(made));
        if (status == Z_STREAM_END) {
            return out;
        }
    }
}

}  // namespace

Bytes deflate(ByteView bytes) {
    z_stream state{};
    if (deflateInit2(&state, kLevel, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::bad_alloc();
    }
    const Finisher finisher(&state, deflateEnd);
    return pump(state, ::deflate, bytes, std::numeric_limits<std::size_t>::max()).value();
}

Result<Bytes, Unread> inflate(ByteView stream) {
    z_stream state{};
    if (inflateInit2(&state, kRawWindowBits) != Z_OK) {
        return fail(Unread::Malformed);
    }
    const Finisher finisher(&state, inflateEnd);
    return pump(state, ::inflate, stream, kMaxInflatedBytes);
}

}  // namespace quilm::core::wire
