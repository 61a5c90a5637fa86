#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/json.h"

namespace quilm::fuzz {

// Reads choices out of the fuzzer's bytes. Past their end every choice is the first, so any input ends.
class FuzzInput {
public:
    explicit FuzzInput(ByteView bytes) : rest_(bytes) {}

    bool empty() const { return rest_.empty(); }
    ByteView rest() const { return rest_; }

    std::uint8_t byte();
    bool flag() { return (byte() & 1) != 0; }

    // Little-endian, in as many bytes as the type has.
    template <class Number>
    Number number() {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(Number); ++i) {
            bits |= std::uint64_t{byte()} << (8 * i);
        }
        return static_cast<Number>(bits);
    }

    // From 0 to `count` - 1; 0 when `count` is 0.
    std::size_t below(std::size_t count);

    template <class T, std::size_t Extent>
    const T& pick(std::span<T, Extent> choices) {
        return choices[below(choices.size())];
    }
    template <class T>
    const T& pick(std::initializer_list<T> choices) {
        return pick(std::span(choices.begin(), choices.size()));
    }

    // A piece of at most `most` bytes, its length in the first byte or two.
    ByteView piece(std::size_t most = 255);
    std::string text(std::size_t most = 255) { return std::string(text_of(piece(most))); }
    // The same with U+FFFD for what is not UTF-8, as every text that comes as JSON is.
    std::string utf8(std::size_t most = 255);

    // A JSON value of any type, its texts drawn from `words` or from the input.
    Json value(std::span<const std::string_view> words, int depth = 3);

    // Changes one value somewhere inside `value`: replaces it, or takes it out of its object or array.
    void mutate(Json& value, std::span<const std::string_view> words);

private:
    ByteView take(std::size_t count);

    ByteView rest_;
};

}  // namespace quilm::fuzz
