#include "base/json_record.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "base/text.h"

namespace quilm::json::detail {
namespace {

bool needs_no_escape(std::string_view value) {
    bool ascii = true;
    for (const unsigned char byte : value) {
        if (byte < ' ' || byte == '"' || byte == '\\') {
            return false;
        }
        ascii = ascii && byte < 0x80;
    }
    return ascii || text::is_utf8(value);
}

}  // namespace

void Writer::write(bool value) {
    scalar(value ? "true" : "false");
}

void Writer::write(const std::string& value) {
    string(value);
}

void Writer::write(const Json& value) {
    scalar(dump(value));
}

void Writer::open(char bracket) {
    scalar({&bracket, 1});
    after_value_ = false;
}

void Writer::close(char bracket) {
    out_ += bracket;
    after_value_ = true;
}

void Writer::key(std::string_view name) {
    string(name);
    out_ += ':';
    after_value_ = false;
}

void Writer::string(std::string_view value) {
    if (!needs_no_escape(value)) {
        write(Json(value));
        return;
    }
    open('"');
    out_ += value;
    close('"');
}

void Writer::scalar(std::string_view token) {
    if (after_value_) {
        out_ += ',';
    }
    out_ += token;
    after_value_ = true;
}

std::optional<Node> Node::member(std::string_view key) const {
    const auto found = value_.find(key);
    if (found == value_.end()) {
        return std::nullopt;
    }
    return Node(*found, was_repeated() ? *found : json::member(poisoned_, key));
}

Node Node::element(std::size_t index) const {
    return {value_[index], was_repeated() ? value_[index] : poisoned_[index]};
}

std::string Reader::error() const {
    return path_.empty() ? reason_ : fmt::format("{} at {}", reason_, path_);
}

bool Reader::read(Node node, bool& out) {
    if (!node.value().is_boolean()) {
        return expected("a boolean");
    }
    out = node.value().get<bool>();
    return true;
}

bool Reader::read(Node node, std::string& out) {
    const auto value = as_text(node.value());
    if (!value) {
        return expected("a string");
    }
    out = *value;
    return true;
}

bool Reader::read(Node node, Json& out) {
    out = node.value();
    return true;
}

bool Reader::read(Node node, std::unordered_set<std::string>& out) {
    std::vector<std::string> values;
    if (!read(node, values)) {
        return false;
    }
    out.insert(std::move_iterator(values.begin()), std::move_iterator(values.end()));
    return true;
}

std::optional<std::size_t> Reader::read_tag(Node node, std::span<const std::string_view> names) {
    const Json& value = node.value();
    if (!value.is_object() || value.size() != 1 || node.member(value.begin().key())->was_repeated()) {
        expected("an object with one member");
        return std::nullopt;
    }
    return index_of(value.begin().key(), names);
}

std::optional<std::size_t> Reader::index_of(std::string_view name, std::span<const std::string_view> names) {
    const auto found = std::ranges::find(names, name);
    if (found == names.end()) {
        reason_ = fmt::format("unknown variant, expected one of {}", fmt::join(names, ", "));
        return std::nullopt;
    }
    return found - names.begin();
}

bool Reader::expected(std::string_view what) {
    reason_ = fmt::format("invalid type, expected {}", what);
    return false;
}

bool Reader::bad_field(std::string_view fault, std::string_view key) {
    reason_ = fmt::format("{} field `{}`", fault, key);
    return false;
}

bool Reader::invalid_length(std::string_view name, std::size_t fields) {
    reason_ = fmt::format("invalid length, expected struct {} with {} elements", name, fields);
    return false;
}

bool Reader::failed_in(std::string_view place) {
    path_ = fmt::format("/{}{}", place, path_);
    return false;
}

}  // namespace quilm::json::detail
