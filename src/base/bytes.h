#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;
using MutableByteView = std::span<std::uint8_t>;
template <std::size_t N>
using ByteArray = std::array<std::uint8_t, N>;

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

inline ByteView bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The same bytes as characters; whether they are UTF-8 is for the caller to check.
inline std::string_view text_of(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes to_bytes(ByteView bytes) {
    return {bytes.begin(), bytes.end()};
}

inline Bytes to_bytes(std::string_view text) {
    return to_bytes(bytes_of(text));
}

// Nothing unless there are exactly N bytes.
template <std::size_t N>
std::optional<ByteArray<N>> to_array(ByteView bytes) {
    if (bytes.size() != N) {
        return std::nullopt;
    }
    ByteArray<N> array{};
    std::copy(bytes.begin(), bytes.end(), array.begin());
    return array;
}

inline void append(Bytes& out, ByteView more) {
    out.insert(out.end(), more.begin(), more.end());
}

Bytes concat(std::initializer_list<ByteView> pieces);

std::string to_hex(ByteView bytes);  // lower case
std::optional<Bytes> from_hex(std::string_view hex);

template <std::unsigned_integral T>
constexpr ByteArray<sizeof(T)> to_le(T value) {
    ByteArray<sizeof(T)> bytes{};
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

template <std::unsigned_integral T>
constexpr ByteArray<sizeof(T)> to_be(T value) {
    ByteArray<sizeof(T)> bytes{};
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[sizeof(T) - 1 - i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

// from_le and from_be read the first sizeof(T) bytes, which must be there.
template <std::unsigned_integral T>
constexpr T from_le(ByteView bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = sizeof(T); i > 0; --i) {
        value = value << 8 | bytes[i - 1];
    }
    return static_cast<T>(value);
}

template <std::unsigned_integral T>
constexpr T from_be(ByteView bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        value = value << 8 | bytes[i];
    }
    return static_cast<T>(value);
}

}  // namespace quilm
