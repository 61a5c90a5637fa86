#pragma once

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>

#include "base/json.h"
#include "core/crypto.h"
#include "core/random.h"

// Wire bytes made by a separate implementation, each named by its path in wire_vectors.json.
namespace quilm::core::vectors {

inline std::string text(const std::string& path) {
    static const Json all = Json::parse(std::ifstream(QUILM_TEST_DIR "/wire_vectors.json"));
    return all.at(Json::json_pointer("/" + path));
}

inline Json message(const std::string& path) {
    return json::parse(text(path)).value();
}

inline Bytes bytes(const std::string& path) {
    return from_hex(text(path)).value();
}

template <std::size_t N>
ByteArray<N> array(const std::string& path) {
    return to_array<N>(bytes(path)).value();
}

inline P256Secret computer_secret() {
    return crypto::p256_secret_from_bytes(bytes("pc_static_secret")).value();
}

// Gives out the bytes it was given, in place of chance.
class Script final : public Random {
public:
    explicit Script(Bytes bytes) : bytes_(std::move(bytes)) {}

    void fill(MutableByteView out) override {
        std::ranges::generate(out, [this] { return bytes_.at(next_++); });
    }

private:
    Bytes bytes_;
    std::size_t next_ = 0;
};

inline Bytes flipped(Bytes bytes, std::size_t index) {
    bytes.at(index) ^= 1;
    return bytes;
}

}  // namespace quilm::core::vectors
