/*
 * Works out the phone's side of a file channel from the computer's hello: the header to send back,
 * the proof to expect, and one cipher for each direction. All come from the session key and both
 * salts, kept apart by their labels.
 */
#include "phone/file_channel.h"

#include <algorithm>

#include "core/labels.h"

namespace quilm::phone {
namespace {

constexpr std::string_view kMagic = "QuF1";

}  // namespace

std::size_t FileChannel::hello_size(ByteView session_id) {
    return kMagic.size() + session_id.size() + sizeof(core::FtSalt);
}

std::optional<FileChannel> FileChannel::accept(ByteView key, ByteView session_id, ByteView hello,
                                               core::CipherKind cipher, core::Random& random) {
    namespace labels = core::labels;
    using core::crypto::hmac_parts;

    const Bytes start = concat({bytes_of(kMagic), session_id});
    // The size is checked first, as taking the front and the last bytes needs a hello that long.
    if (hello.size() != hello_size(session_id) || !std::ranges::equal(hello.first(start.size()), start)) {
        return std::nullopt;
    }
    const Bytes server_salt = random.bytes(sizeof(core::FtSalt));
    // The computer's salt comes first; the other end must join them in the same order.
    const Bytes salts = concat({hello.last(sizeof(core::FtSalt)), server_salt});
    return FileChannel{
        .header =
            concat({bytes_of(kMagic), server_salt, hmac_parts(key, {labels::kFtServer, session_id, salts})}),
        .client_proof = hmac_parts(key, {labels::kFtClient, session_id, salts}),
        .from_computer = {cipher, core::SymmetricKey(hmac_parts(key, {labels::kFtToPhone, salts}))},
        .to_computer = {cipher, core::SymmetricKey(hmac_parts(key, {labels::kFtFromPhone, salts}))},
    };
}

}  // namespace quilm::phone
