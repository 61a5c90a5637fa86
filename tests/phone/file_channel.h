#pragma once

#include <cstddef>
#include <optional>

#include "base/bytes.h"
#include "core/ft.h"

namespace quilm::phone {

// The phone's end of a file channel. Send `header`; the computer must answer with `client_proof`.
struct FileChannel {
    static std::size_t hello_size(ByteView session_id);

    // Nothing unless `hello` opens a channel of this session.
    static std::optional<FileChannel> accept(ByteView key, ByteView session_id, ByteView hello,
                                             core::CipherKind cipher, core::Random& random);

    Bytes header;
    core::Sha256Digest client_proof;
    core::FtCipher from_computer;
    core::FtCipher to_computer;
};

}  // namespace quilm::phone
