/*
 * Turns a run of bytes into choices, pieces, texts and JSON values, each read taking its bytes off
 * the front of rest_. Everything goes through byte() or take(), which give 0 or an empty view once
 * rest_ is used up, so no caller has to check the length. The JSON builders lean on this too:
 * zeros lead them to small values and end their loops.
 */
#include "fuzz/support/fuzz_input.h"

#include <iterator>
#include <limits>

#include "base/text.h"

namespace quilm::fuzz {

std::uint8_t FuzzInput::byte() {
    if (rest_.empty()) {
        return 0;
    }
    const std::uint8_t first = rest_.front();
    rest_ = rest_.subspan(1);
    return first;
}

std::size_t FuzzInput::below(std::size_t count) {
    // With nothing to choose, no input is used up.
    if (count <= 1) {
        return 0;
    }
    // One byte serves up to 256 choices, four bytes serve more: byte 23 among 10 choices gives 3.
    return count <= 256 ? byte() % count : number<std::uint32_t>() % count;
}

ByteView FuzzInput::take(std::size_t count) {
    // Asking first() for more than is there would be undefined, hence the clamp.
    const ByteView taken = rest_.first(std::min(count, rest_.size()));
    rest_ = rest_.subspan(taken.size());
    return taken;
}

ByteView FuzzInput::piece(std::size_t most) {
    // The limit, not the length, decides how many bytes the length takes. A length over the limit
    // is cut to it: with most 40, byte 200 gives 40.
    const std::size_t length = most < 256 ? byte() : number<std::uint16_t>();
    return take(std::min(length, most));
}

std::string FuzzInput::utf8(std::size_t most) {
    // The limit holds for the bytes read. A replacement character takes three, so the text can
    // come out longer.
    return text::lossy(text_of(piece(most)));
}

Json FuzzInput::value(std::span<const std::string_view> words, int depth) {
    constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t kEdges[] = {0, 1, -1, 255, 65'535, 65'536, kInt32Max, kInt64Min, kInt64Max};
    switch (byte() % 12) {
        case 0:
            return nullptr;
        case 1:
            return flag();
        case 2:
            return pick(std::span(kEdges));
        case 3:
            return number<std::int32_t>();
        case 4:
            return number<std::uint64_t>();
        case 5: {
            // What JSON text can carry: no NaN and no infinity.
            static constexpr double kFractions[] = {0.5, 3.0, -1e300, 1.8e19};
            return pick(std::span(kFractions));
        }
        case 6:
        case 7:
            return words.empty() ? Json(utf8()) : Json(std::string(pick(words)));
        case 8:
            return utf8();
        case 9:
        case 10: {
            Json object = Json::object();
            // At depth 0 a container stays empty and reads no count, which ends the recursion.
            // Above that it gets up to five entries.
            for (std::size_t count = depth > 0 ? byte() % 6 : 0; count > 0; --count) {
                const std::string key = words.empty() || flag() ? utf8(16) : std::string(pick(words));
                object[key] = value(words, depth - 1);
            }
            return object;
        }
        default: {
            Json array = Json::array();
            for (std::size_t count = depth > 0 ? byte() % 6 : 0; count > 0; --count) {
                array.push_back(value(words, depth - 1));
            }
            return array;
        }
    }
}

void FuzzInput::mutate(Json& value, std::span<const std::string_view> words) {
    Json* node = &value;
    // Goes a level deeper for three bytes in four and stops at a scalar or an empty container.
    // Past the end of the input the byte is 0, which stops it as well.
    while (node->is_structured() && !node->empty() && byte() >= 64) {
        const std::size_t index = below(node->size());
        auto member = node->begin();
        std::advance(member, static_cast<std::ptrdiff_t>(index));
        if (byte() < 32) {
            // The member is gone after this, so there is nothing left to replace.
            node->erase(member);
            return;
        }
        node = &*member;
    }
    *node = this->value(words);
}

}  // namespace quilm::fuzz
