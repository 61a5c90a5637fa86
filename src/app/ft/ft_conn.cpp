#include "app/ft/ft_conn.h"

#include <algorithm>
#include <utility>

#include <fmt/core.h>

#include "base/json.h"
#include "core/random.h"

namespace quilm::app {
namespace {

FtError channel_error(const IoError& error) {
    return (error.kind == IoErrorKind::Cancelled ? ft::stopped() : ft::failed(error.text)).value();
}

// Buffers only ever grow: growing one again would clear half a megabyte for nothing.
MutableByteView room(Bytes& buffer, std::size_t size) {
    buffer.resize(std::max(buffer.size(), size));
    return {buffer.data(), size};
}

FtResult<core::FtKeys> handshake(net::TcpStream& stream, const engine::FtTarget& target,
                                 const net::Wait& wait) {
    const ByteView id = bytes_of(target.transfer_id);
    const core::FtSalt salt = core::system_random().array<core::FtSalt{}.size()>();
    ByteArray<core::ft::kServerHeaderSize> header{};
    const auto greeted = stream.write_all(core::ft::client_hello(id, salt), wait).and_then([&] {
        return stream.read_exact(header, wait);
    });
    if (!greeted) {
        return fail(channel_error(greeted.error()));
    }
    auto keys = core::ft::accept_server_header(target.key.view(), id, salt, header, target.cipher);
    if (!keys) {
        return ft::failed("not our phone (proof wrong)");
    }
    if (const auto proved = stream.write_all(keys->client_proof, wait); !proved) {
        return fail(channel_error(proved.error()));
    }
    return std::move(*keys);
}

}  // namespace

FtConn::FtConn(net::TcpStream stream, core::FtCipher sending, core::FtCipher receiving, net::Wait wait)
    : stream_(std::move(stream)),
      sending_(std::move(sending)),
      receiving_(std::move(receiving)),
      wait_(std::move(wait)) {}

FtResult<void> FtConn::write_frame(std::uint8_t type, ByteView payload) {
    return write_frame(type, payload.size(), [payload](MutableByteView out) {
        std::ranges::copy(payload, out.begin());
        return FtResult<void>();
    });
}

FtResult<void> FtConn::write_frame(std::uint8_t type, std::size_t size, const Fill& fill) {
    if (wait_.stop.stop_requested()) {
        return ft::stopped();
    }
    const MutableByteView frame = room(outgoing_, size + core::ft::kFrameOverhead);
    if (auto filled = fill(frame.subspan(core::ft::kPayloadOffset, size)); !filled) {
        return filled;
    }
    sending_.seal_frame_in_place(type, frame);
    return stream_.write_all(frame, wait_).map_error(channel_error);
}

FtResult<core::FtRecord> FtConn::read_frame() {
    if (wait_.stop.stop_requested()) {
        return ft::stopped();
    }
    ByteArray<core::ft::kLengthSize> prefix{};
    if (const auto read = stream_.read_exact(prefix, wait_); !read) {
        return fail(channel_error(read.error()));
    }
    const auto length = core::ft::frame_len_ok(prefix);
    if (!length) {
        return ft::failed("bad frame length");
    }
    const MutableByteView body = room(incoming_, *length);
    if (const auto read = stream_.read_exact(body, wait_); !read) {
        return fail(channel_error(read.error()));
    }
    const auto record = receiving_.open_record(body);
    if (!record) {
        return ft::failed("bad frame (tag)");
    }
    return *record;
}

FtResult<void> FtConn::send_json(const Json& value) {
    return write_frame(kJson, bytes_of(json::dump(value)));
}

FtResult<Json> FtConn::read_reply() {
    const auto record = read_frame();
    if (!record) {
        return fail(record.error());
    }
    if (record->type != kJson) {
        return ft::failed("expected a reply");
    }
    return ft::parse_record(record->payload).and_then([](Json reply) -> FtResult<Json> {
        if (const auto word = json::find_text(reply, "err")) {
            return fail(FtError{FtError::Kind::Phone, std::string(*word)});
        }
        return reply;
    });
}

FtResult<Json> FtConn::ask(const Json& request) {
    if (const auto sent = send_json(request); !sent) {
        return fail(sent.error());
    }
    return read_reply();
}

FtResult<FtConn> ft::connect(const engine::FtTarget& target, Ipv4 address,
                             std::chrono::milliseconds connect_limit, const net::Wait& wait) {
    auto stream = net::TcpStream::connect({address, target.port}, {connect_limit, wait.stop});
    if (!stream) {
        return wait.stop.stop_requested() ? stopped()
                                          : failed(fmt::format("connect {}", stream.error().kind_name()));
    }
    return handshake(*stream, target, wait).map([&](core::FtKeys keys) {
        return FtConn(std::move(*stream), std::move(keys.to_phone), std::move(keys.from_phone), wait);
    });
}

FtResult<Json> ft::parse_record(ByteView payload) {
    auto value = json::parse(text_of(payload));
    if (!value) {
        return failed("a reply that is not JSON");
    }
    return std::move(*value);
}

}  // namespace quilm::app
