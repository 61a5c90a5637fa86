#include "base/json.h"

#include <limits>
#include <utility>

namespace quilm::json {
namespace {

// Builds the value from the parser's events; the library's own builder knows neither depth nor repeats.
class Builder {
public:
    Builder(Json& root, RepeatedKeys repeated, std::size_t max_values)
        : next_(&root), repeated_(repeated), values_left_(max_values) {}

    bool too_many_values() const { return too_many_values_; }

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(std::int64_t value) { return put(value); }
    bool number_unsigned(std::uint64_t value) { return put(value); }
    bool number_float(double value, const std::string&) { return put(value); }
    bool string(std::string& value) { return put(std::move(value)); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

    bool key(std::string& name) {
        Open& object = open_.back();
        const auto [entry, added] = object.value->get_ref<Json::object_t&>().try_emplace(std::move(name));
        next_ = &entry->second;
        if (!added && repeated_ == RepeatedKeys::Poison) {
            object.repeats.push_back(next_);
        }
        return true;
    }

private:
    struct Open {
        Json* value;
        std::vector<Json*> repeats;
    };

    Json& slot() {
        return !open_.empty() && open_.back().value->is_array() ? open_.back().value->emplace_back() : *next_;
    }

    // Before each value is built.
    bool count_value() {
        if (values_left_ == 0) {
            too_many_values_ = true;
            return false;
        }
        --values_left_;
        return true;
    }

    bool put(Json value) {
        if (!count_value()) {
            return false;
        }
        slot() = std::move(value);
        return true;
    }

    bool open(Json empty) {
        if (!count_value()) {
            return false;
        }
        Json& value = slot() = std::move(empty);
        open_.push_back({&value, {}});
        return open_.size() <= kMaxDepth;
    }

    bool close() {
        for (Json* repeat : open_.back().repeats) {
            *repeat = Json(Json::value_t::discarded);
        }
        open_.pop_back();
        return true;
    }

    Json* next_;
    RepeatedKeys repeated_;
    std::size_t values_left_;
    bool too_many_values_ = false;
    std::vector<Open> open_;
};

Result<Json, Unparsed> parse_counted(std::string_view text, RepeatedKeys repeated, std::size_t max_values) {
    // The parser takes a NUL for the end of the text and would overlook whatever follows it.
    if (text.find('\0') != std::string_view::npos) {
        return fail(Unparsed::NotJson);
    }
    Json value;
    Builder builder(value, repeated, max_values);
    if (!Json::sax_parse(text, &builder)) {
        return fail(builder.too_many_values() ? Unparsed::TooManyValues : Unparsed::NotJson);
    }
    return value;
}

}  // namespace

std::optional<Json> parse(std::string_view text, RepeatedKeys repeated) {
    auto value = parse_counted(text, repeated, std::numeric_limits<std::size_t>::max());
    return value ? std::optional(std::move(*value)) : std::nullopt;
}

Result<Json, Unparsed> parse_within(std::string_view text, std::size_t max_values) {
    return parse_counted(text, RepeatedKeys::LastWins, max_values);
}

std::string dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::string_view> as_text(const Json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    return value.get_ref<const std::string&>();
}

std::optional<std::int64_t> as_int(const Json& value) {
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() && !std::in_range<std::int64_t>(value.get<std::uint64_t>()))) {
        return std::nullopt;
    }
    return value.get<std::int64_t>();
}

std::optional<std::uint64_t> as_uint(const Json& value) {
    if (!value.is_number_integer() || (!value.is_number_unsigned() && value.get<std::int64_t>() < 0)) {
        return std::nullopt;
    }
    return value.get<std::uint64_t>();
}

const Json& member(const Json& object, std::string_view key) {
    static const Json kAbsent;
    const auto found = object.find(key);
    return found == object.end() ? kAbsent : *found;
}

std::optional<std::string_view> find_text(const Json& object, std::string_view key) {
    return as_text(member(object, key));
}

std::optional<std::int64_t> find_int(const Json& object, std::string_view key) {
    return as_int(member(object, key));
}

std::optional<std::uint64_t> find_uint(const Json& object, std::string_view key) {
    return as_uint(member(object, key));
}

std::optional<double> find_number(const Json& object, std::string_view key) {
    const Json& value = member(object, key);
    return value.is_number() ? std::optional(value.get<double>()) : std::nullopt;
}

std::optional<bool> find_bool(const Json& object, std::string_view key) {
    const Json& value = member(object, key);
    return value.is_boolean() ? std::optional(value.get<bool>()) : std::nullopt;
}

std::string text(const Json& object, std::string_view key, std::string_view absent) {
    return std::string(find_text(object, key).value_or(absent));
}

std::int64_t integer(const Json& object, std::string_view key, std::int64_t absent) {
    return find_int(object, key).value_or(absent);
}

bool is_one(const Json& object, std::string_view key) {
    return find_int(object, key) == 1;
}

bool is_true(const Json& object, std::string_view key) {
    return find_bool(object, key).value_or(false);
}

std::span<const Json> array(const Json& object, std::string_view key) {
    const Json& value = member(object, key);
    if (!value.is_array()) {
        return {};
    }
    return value.get_ref<const Json::array_t&>();
}

std::vector<std::string> texts(const Json& object, std::string_view key) {
    std::vector<std::string> found;
    for (const Json& element : array(object, key)) {
        if (const auto value = as_text(element)) {
            found.emplace_back(*value);
        }
    }
    return found;
}

}  // namespace quilm::json
