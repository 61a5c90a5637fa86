#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json_fwd.h"
#include "base/time.h"
#include "engine/model/text.h"

namespace quilm::engine {

// A text without a row in the phone's log, as the phone knew it live.
struct Live {
    std::string id;
    std::string num;
    std::string fp;
    Millis ts = 0;
    bool out = false;

    // Nothing for a text that has no live key.
    static std::optional<Live> for_text(const Text& text);
    Json to_message_item() const;

    bool operator==(const Live&) const = default;
};

// A row of the phone's log.
struct RowRef {
    std::string b;
    Millis ts = 0;
    bool out = false;

    Json to_message_item() const;

    bool operator==(const RowRef&) const = default;
};

namespace gone {

// A text that has a row. Devices that hold it only live find it by `id`, or else by `num` and `fp`.
struct Row {
    std::string b;
    Millis ts = 0;
    bool out = false;
    std::string id;
    std::string num;
    std::string fp;

    bool operator==(const Row&) const = default;
};

struct Names {
    std::vector<std::string> keys;

    bool operator==(const Names&) const = default;
};

// A conversation up to a point: its rows up to `row` and `ts`, and its texts without a row up to `old`.
struct Cut {
    std::string peer;
    std::int64_t row = 0;
    Millis ts = 0;
    Millis old = 0;

    bool operator==(const Cut&) const = default;
};

}  // namespace gone

// Something deleted on one of the user's devices, which the others are to hide.
using Gone = std::variant<gone::Row, Live, gone::Names, gone::Cut>;

namespace target {

struct Rows {
    std::vector<RowRef> rows;

    bool operator==(const Rows&) const = default;
};

struct Lives {
    std::vector<Live> texts;

    bool operator==(const Lives&) const = default;
};

// A conversation up to a row and a date.
struct Thread {
    std::string peer;
    std::int64_t row = 0;
    Millis ts = 0;

    bool operator==(const Thread&) const = default;
};

}  // namespace target

// Something that the phone is to delete from its own store.
using Target = std::variant<target::Rows, target::Lives, target::Thread>;

namespace sms_state {

// What the other devices are told when one text, or a whole conversation, is deleted here.
std::vector<Gone> gone_for_texts(const Text& text);
std::vector<Gone> delete_targets(const TextRefs& thread, Millis now);

// What the phone is asked to delete for one text, or for a whole conversation.
std::vector<Target> delete_targets_for_text(const Text& text);
std::vector<Target> thread_target(const TextRefs& thread, std::string_view peer);

}  // namespace sms_state
}  // namespace quilm::engine
