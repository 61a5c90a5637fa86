#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json_fwd.h"
#include "base/result.h"

namespace quilm::json {

// Copying, comparing and writing a value all recurse, so depth is bounded where it comes in.
constexpr std::size_t kMaxDepth = 128;

enum class RepeatedKeys {
    LastWins,
    Poison,  // the member becomes a discarded value, which no strict reader takes
};

std::optional<Json> parse(std::string_view text, RepeatedKeys repeated = RepeatedKeys::LastWins);

enum class Unparsed { NotJson, TooManyValues };

// For text from outside, whose values cost far more memory than their bytes. Every value counts, the whole
// one included, and the parse stops at the first one past `max_values` before it is built.
Result<Json, Unparsed> parse_within(std::string_view text, std::size_t max_values);

// Compact. Bytes that are not UTF-8 are written as U+FFFD.
std::string dump(const Json& value);

// Lenient readers, for messages and commands: a value of another type counts as absent.

std::optional<std::string_view> as_text(const Json& value);
std::optional<std::int64_t> as_int(const Json& value);  // neither 1.0 nor true is an integer
std::optional<std::uint64_t> as_uint(const Json& value);

// Null when there is no such member, or `object` is not an object.
const Json& member(const Json& object, std::string_view key);

std::optional<std::string_view> find_text(const Json& object, std::string_view key);
std::optional<std::int64_t> find_int(const Json& object, std::string_view key);
std::optional<std::uint64_t> find_uint(const Json& object, std::string_view key);
std::optional<double> find_number(const Json& object, std::string_view key);
std::optional<bool> find_bool(const Json& object, std::string_view key);

std::string text(const Json& object, std::string_view key, std::string_view absent = {});
std::int64_t integer(const Json& object, std::string_view key, std::int64_t absent = 0);
bool is_one(const Json& object, std::string_view key);   // a flag from the phone
bool is_true(const Json& object, std::string_view key);  // a flag from the pages
std::span<const Json> array(const Json& object, std::string_view key);
std::vector<std::string> texts(const Json& object, std::string_view key);  // other elements are skipped

template <class T>
Json or_null(const std::optional<T>& value) {
    return value ? Json(*value) : Json();
}

}  // namespace quilm::json
