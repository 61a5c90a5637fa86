#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/result.h"

// The strict side of JSON, for what is saved. A type's form is described once, after those of its members:
//
//     template <>
//     constexpr auto kForm<Point> = record("Point", field("x", &Point::x), defaulted("y", &Point::y));
//
// `write_record` then writes every field, in that order, and `read_record` takes nothing of the wrong type.
// Texts, booleans, integers, `Json`, and optionals, vectors, sets and maps of them need no description.
namespace quilm::json {

template <class T>
constexpr auto kForm = std::monostate{};

template <class Member>
struct Field {
    std::string_view key;
    Member member;
    bool has_default;
};

template <class... Members>
struct RecordForm {
    std::string_view name;
    std::tuple<Field<Members>...> fields;
};

template <class... Members>
struct ArrayForm {
    std::tuple<Members...> members;
};

template <class Getter>
struct WrapperForm {
    Getter content;
};

// Must be there when the record is read, unless it is a std::optional.
template <class Member>
constexpr Field<Member> field(std::string_view key, Member member) {
    return {key, member, false};
}

// Keeps its initial value when it is not there.
template <class Member>
constexpr Field<Member> defaulted(std::string_view key, Member member) {
    return {key, member, true};
}

// An object. When it is read, unknown keys are skipped, and an array of the values in order will do too.
template <class... Members>
constexpr RecordForm<Members...> record(std::string_view name, Field<Members>... fields) {
    return {name, {fields...}};
}

// An array of exactly these members.
template <class... Members>
constexpr ArrayForm<Members...> array_of(Members... members) {
    return {{members...}};
}

// A type that has the form of its one content, and can be built from it.
template <class Getter>
constexpr WrapperForm<Getter> wrapper_of(Getter content) {
    return {content};
}

// Names, in order, the enumerators of an enum, written "Name", or the alternatives of a variant,
// {"Name":...}.
template <class... Names>
constexpr std::array<std::string_view, sizeof...(Names)> one_of(Names... names) {
    return {names...};
}

namespace detail {

// Writes straight into the text, without building a value first.
class Writer {
public:
    std::string finish() && { return std::move(out_); }

    void write(bool value);
    void write(const std::string& value);
    void write(const Json& value);

    template <std::integral T>
    void write(T value) {
        scalar(std::to_string(value));
    }

    template <class T>
    void write(const std::optional<T>& value) {
        value ? write(*value) : scalar("null");
    }

    template <class T>
    void write(const std::vector<T>& values) {
        write_each(values);
    }

    void write(const std::unordered_set<std::string>& values) { write_each(values); }

    template <class T>
    void write(const std::unordered_map<std::string, T>& values) {
        open('{');
        for (const auto& [name, value] : values) {
            write_member(name, value);
        }
        close('}');
    }

    template <class... Ts>
    void write(const std::variant<Ts...>& value) {
        open('{');
        std::visit([&](const auto& held) { write_member(kForm<std::variant<Ts...>>[value.index()], held); },
                   value);
        close('}');
    }

    template <class T>
    void write(const T& value) requires(!std::integral<T>) {
        write_as(kForm<T>, value);
    }

private:
    template <class T, class... Members>
    void write_as(const RecordForm<Members...>& form, const T& value) {
        open('{');
        std::apply([&](const auto&... field) { (write_member(field.key, value.*field.member), ...); },
                   form.fields);
        close('}');
    }

    template <class T, class... Members>
    void write_as(const ArrayForm<Members...>& form, const T& value) {
        open('[');
        std::apply([&](auto... member) { (write(value.*member), ...); }, form.members);
        close(']');
    }

    template <class T, class Getter>
    void write_as(const WrapperForm<Getter>& form, const T& value) {
        write(std::invoke(form.content, value));
    }

    template <class Enum, std::size_t N>
    void write_as(const std::array<std::string_view, N>& names, Enum value) {
        string(names[static_cast<std::size_t>(value)]);
    }

    template <class Range>
    void write_each(const Range& values) {
        open('[');
        for (const auto& value : values) {
            write(value);
        }
        close(']');
    }

    template <class T>
    void write_member(std::string_view name, const T& value) {
        key(name);
        write(value);
    }

    void open(char bracket);
    void close(char bracket);
    void key(std::string_view name);
    void string(std::string_view value);
    void scalar(std::string_view token);

    std::string out_;
    bool after_value_ = false;
};

// A value being read. Its text is parsed twice, since a record must notice a repeated key and a map must not.
class Node {
public:
    Node(const Json& last_wins, const Json& poisoned) : value_(last_wins), poisoned_(poisoned) {}

    const Json& value() const { return value_; }
    bool was_repeated() const { return poisoned_.is_discarded(); }

    std::optional<Node> member(std::string_view key) const;
    Node element(std::size_t index) const;

private:
    const Json& value_;
    const Json& poisoned_;
};

// Each `read` is false at the first fault. The error names the place, never a value: values are private.
class Reader {
public:
    std::string error() const;

    bool read(Node node, bool& out);
    bool read(Node node, std::string& out);
    bool read(Node node, Json& out);
    bool read(Node node, std::unordered_set<std::string>& out);

    template <std::integral T>
    bool read(Node node, T& out) {
        const auto take = [&](auto number) {
            const bool fits = number && std::in_range<T>(*number);
            out = fits ? static_cast<T>(*number) : T{};
            return fits;
        };
        return take(as_int(node.value())) || take(as_uint(node.value())) || expected("an integer in range");
    }

    template <class T>
    bool read(Node node, std::optional<T>& out) {
        return node.value().is_null() || read(node, out.emplace());
    }

    template <class T>
    bool read(Node node, std::vector<T>& out) {
        if (!node.value().is_array()) {
            return expected("an array");
        }
        out.resize(node.value().size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (!read(node.element(i), out[i])) {
                return failed_in(std::to_string(i));
            }
        }
        return true;
    }

    template <class T>
    bool read(Node node, std::unordered_map<std::string, T>& out) {
        if (!node.value().is_object()) {
            return expected("an object");
        }
        for (const auto& entry : node.value().items()) {
            if (!read(*node.member(entry.key()), out[entry.key()])) {
                return false;
            }
        }
        return true;
    }

    template <class... Ts>
    bool read(Node node, std::variant<Ts...>& out) {
        const auto& names = kForm<std::variant<Ts...>>;
        const auto index = read_tag(node, names);
        if (!index) {
            return false;
        }
        out = std::array{std::variant<Ts...>(Ts{})...}[*index];
        return std::visit([&](auto& held) { return read(*node.member(names[*index]), held); }, out) ||
               failed_in(names[*index]);
    }

    template <class T>
    bool read(Node node, T& out) requires(!std::integral<T>) {
        return read_as(kForm<T>, node, out);
    }

private:
    template <class T>
    static constexpr bool kIsOptional = requires(T value) {
        value.has_value();
    };

    template <class T, class... Members>
    bool read_as(const RecordForm<Members...>& form, Node node, T& out) {
        const auto every_field = [&](auto read_one) {
            return std::apply([&](const auto&... field) { return (read_one(field) && ...); }, form.fields);
        };
        if (node.value().is_object()) {
            return every_field(
                [&](const auto& field) { return read_member(node, field, out.*field.member); });
        }
        if (!node.value().is_array()) {
            return expected("an object");
        }
        const std::size_t size = node.value().size();
        std::size_t index = 0;
        if (size > sizeof...(Members) ||
            !every_field([&](const auto& field) { return index++ < size || field.has_default; })) {
            return invalid_length(form.name, sizeof...(Members));
        }
        index = 0;
        return every_field([&](const auto& field) {
            return index == size || read(node.element(index++), out.*field.member) || failed_in(field.key);
        });
    }

    template <class T, class Member>
    bool read_member(Node object, const Field<Member>& field, T& out) {
        const auto node = object.member(field.key);
        if (!node) {
            return field.has_default || kIsOptional<T> || bad_field("missing", field.key);
        }
        if (node->was_repeated()) {
            return bad_field("duplicate", field.key);
        }
        return read(*node, out) || failed_in(field.key);
    }

    template <class T, class... Members>
    bool read_as(const ArrayForm<Members...>& form, Node node, T& out) {
        if (!node.value().is_array() || node.value().size() != sizeof...(Members)) {
            return expected("an array of " + std::to_string(sizeof...(Members)));
        }
        std::size_t index = 0;
        return std::apply([&](auto... member) { return (read(node.element(index++), out.*member) && ...); },
                          form.members);
    }

    template <class T, class Getter>
    bool read_as(const WrapperForm<Getter>& form, Node node, T& out) {
        std::remove_cvref_t<decltype(std::invoke(form.content, out))> content;
        if (!read(node, content)) {
            return false;
        }
        out = T{std::move(content)};
        return true;
    }

    template <class Enum, std::size_t N>
    bool read_as(const std::array<std::string_view, N>& names, Node node, Enum& out) {
        const auto name = as_text(node.value());
        const auto index = name ? index_of(*name, names) : read_tag(node, names);
        out = static_cast<Enum>(index.value_or(0));
        return index.has_value();
    }

    // Which of the names is the only key of this object.
    std::optional<std::size_t> read_tag(Node node, std::span<const std::string_view> names);
    std::optional<std::size_t> index_of(std::string_view name, std::span<const std::string_view> names);

    // These record the fault and return false.
    bool expected(std::string_view what);
    bool bad_field(std::string_view fault, std::string_view key);
    bool invalid_length(std::string_view name, std::size_t fields);
    bool failed_in(std::string_view place);

    std::string reason_;
    std::string path_;
};

}  // namespace detail

// Compact, with null for an absent optional. Bytes that are not UTF-8 are written as U+FFFD.
template <class T>
std::string write_record(const T& value) {
    detail::Writer writer;
    writer.write(value);
    return std::move(writer).finish();
}

template <class T>
Result<T> read_record(std::string_view text) {
    // The parser passes over a byte-order mark, but only white space may stand around a record.
    if (text.starts_with("\xEF\xBB\xBF")) {
        return fail("not JSON");
    }
    const auto last_wins = parse(text, RepeatedKeys::LastWins);
    const auto poisoned = parse(text, RepeatedKeys::Poison);
    if (!last_wins || !poisoned) {
        return fail("not JSON");
    }
    detail::Reader reader;
    T value{};
    if (!reader.read({*last_wins, *poisoned}, value)) {
        return fail(reader.error());
    }
    return value;
}

}  // namespace quilm::json
