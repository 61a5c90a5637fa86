/*
 * Builds the texts and phone log rows that the merge tests feed into Stores, around one fixed
 * clock and three fixed numbers. Texts carry Ann's number in international form while rows carry
 * it in national form, so the two agree only once a merge has read the row's number with kCc.
 * TextStores passes that code and kNow to each merge and shows the outcome as a list of ids.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "base/json.h"
#include "engine/model/stores.h"

namespace quilm::engine::samples {

constexpr Millis kNow = 1'800'000'000'000;
constexpr const char* kCc = "44";
constexpr const char* kAnn = "+447700900001";
constexpr const char* kAnnNational = "07700 900001";
constexpr const char* kBob = "+447700900002";

inline Text received(std::string id, std::string body, Millis date) {
    return {.id = std::move(id), .peer = kAnn, .body = std::move(body), .date = date, .incoming = true};
}

inline Text written(std::string id, std::string body, Millis date, TextStatus status = TextStatus::Sent) {
    return {.id = std::move(id), .peer = kAnn, .body = std::move(body), .date = date, .status = status};
}

// The row number goes into both ids: row 7 gives the id "b7" and the bridge_id "7".
inline Text logged(int row, std::string body, Millis date) {
    Text text = received("b" + std::to_string(row), std::move(body), date);
    text.bridge_id = std::to_string(row);
    return text;
}

// A row of the phone's text log, which spells Ann's number its own way.
inline Json row(int id, const std::string& body, Millis ts, const Json& more = Json::object()) {
    Json made{{"id", std::to_string(id)}, {"num", kAnnNational}, {"body", body}, {"ts", ts}};
    // Merged last, so a test can override a default as well as add a key: {"num", kBob} replaces
    // Ann's number.
    made.update(more);
    return made;
}

inline Json out_row(int id, const std::string& body, Millis ts) {
    return row(id, body, ts, {{"out", true}});
}

// The result points into the given vector, which must outlive it and must not grow meanwhile.
inline TextRefs refs(const std::vector<Text>& texts) {
    TextRefs all;
    for (const Text& text : texts) {
        all.push_back(&text);
    }
    return all;
}

// Stores that take the phone's text lists.
class TextStores : public testing::Test {
protected:
    std::size_t merge(const std::vector<Json>& rows, TextMergeOptions options = {},
                      std::string_view v = "v") {
        return stores.merge_texts(v, rows, options, kNow, kCc);
    }

    // Each stored text's id, followed by "<" and the live id that it is tied to.
    std::vector<std::string> ids() const {
        std::vector<std::string> all;
        for (const Text& text : stores.texts) {
            all.push_back(text.live_id ? text.id + "<" + *text.live_id : text.id);
        }
        return all;
    }

    Stores stores;
};

}  // namespace quilm::engine::samples
