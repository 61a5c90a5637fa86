/*
 * Works out which texts a thread's unread count stands for, and adjusts count and keys when texts
 * are read or removed. Everything rests on newest_of, which takes the texts named in stores.unseen
 * first and fills up with the newest others. The functions that change counts resolve the unread
 * texts from the old count before they write the new one. Keys that remove_texts leaves behind in
 * unseen are cleared by a later refresh_unread.
 */
#include "engine/texts/unread.h"

#include <algorithm>
#include <utility>

#include "base/saturate.h"
#include "engine/model/bounded.h"
#include "engine/model/text_identity.h"
#include "engine/texts/threads.h"

namespace quilm::engine {
namespace {

std::uint32_t unread_count(const Stores& stores, const std::string& key) {
    const auto entry = stores.unread.find(key);
    return entry == stores.unread.end() ? 0 : entry->second;
}

// Zero is stored as no entry, which lets callers take the mere presence of a key to mean unread
// texts.
void set_unread_count(Stores& stores, const std::string& key, std::size_t count) {
    if (count > 0) {
        stores.unread[key] = sat::cast<std::uint32_t>(count);
    } else {
        stores.unread.erase(key);
    }
}

TextRefs unread_texts(const Stores& stores, const std::string& key, const TextRefs& thread) {
    return sms_state::newest_of(thread, unread_count(stores, key), stores.unseen);
}

}  // namespace

UnreadSnapshot newest_unread_per_thread(const Stores& stores, std::string_view cc) {
    UnreadSnapshot snapshot;
    for (const auto& [key, thread] : threads::by_key(stores.texts, cc)) {
        if (const TextRefs unread = unread_texts(stores, key, thread); !unread.empty()) {
            snapshot[key] = threads::newest(unread).id;
        }
    }
    return snapshot;
}

namespace sms_state {

// With a count of 3 and one named text, the two newest others are added. With a count of 1 and two
// named texts, the subtraction stops at 0 and both named ones are returned. The result is not
// sorted by date, and sent texts never appear in it.
TextRefs newest_of(const TextRefs& thread, std::uint32_t count, const KeySet& unseen) {
    if (count == 0) {
        return {};
    }
    TextRefs named;
    TextRefs others;
    for (const Text* text : thread) {
        if (text->incoming) {
            (any_key_in(*text, unseen) ? named : others).push_back(text);
        }
    }
    model::keep_newest(others, sat::sub<std::size_t>(count, named.size()));
    named.insert(named.end(), others.begin(), others.end());
    return named;
}

TextRefs read_thread_here(const Stores& stores, const std::string& key, std::string_view cc) {
    return unread_texts(stores, key, threads::with_key(stores.texts, key, cc));
}

std::size_t apply_remote_reads(Stores& stores, const KeySet& read_keys, std::string_view cc) {
    TextRefs read;
    TextRefs still_unread;
    for (const auto& [key, thread] : threads::by_key(stores.texts, cc)) {
        TextRefs unread = unread_texts(stores, key, thread);
        // Not std::ranges::stable_partition, whose result Clang 14 cannot take from GCC 12's library.
        const auto newly_read = std::stable_partition(
            unread.begin(), unread.end(), [&](const Text* text) { return !any_key_in(*text, read_keys); });
        if (newly_read != unread.end()) {
            read.insert(read.end(), newly_read, unread.end());
            still_unread.insert(still_unread.end(), unread.begin(), newly_read);
            set_unread_count(stores, key, static_cast<std::size_t>(newly_read - unread.begin()));
        }
    }
    for (const std::string& key : text_keys(read)) {
        stores.unseen.erase(key);
    }
    // These need not be the newest of their threads any more, so from now on they are known by name.
    for (std::string& key : text_keys(still_unread)) {
        // Say A, B and C are unread and C, the newest, is read elsewhere. A bare count of 2 would
        // then mean B and C; with A and B named, it means those two.
        stores.unseen.insert(std::move(key));
    }
    return read.size();
}

// Only removed texts that were unread lower the count: with 3 unread, removing one of them and one
// already read leaves 2. A thread that loses all its texts loses its entry.
void remove_texts(Stores& stores, const KeySet& ids, std::string_view cc) {
    const auto is_removed = [&](const Text* text) { return ids.contains(text->id); };
    for (const auto& [key, thread] : threads::by_key(stores.texts, cc)) {
        if (std::ranges::all_of(thread, is_removed)) {
            stores.unread.erase(key);
        } else if (std::ranges::any_of(thread, is_removed)) {
            const auto removed = std::ranges::count_if(unread_texts(stores, key, thread), is_removed);
            set_unread_count(stores, key,
                             sat::sub(unread_count(stores, key), sat::cast<std::uint32_t>(removed)));
        }
    }
    // Comes last, because the threads above hold pointers into stores.texts.
    std::erase_if(stores.texts, [&](const Text& text) { return is_removed(&text); });
}

void refresh_unread(Stores& stores, std::string_view cc) {
    if (stores.unseen.empty()) {
        return;
    }
    // Keys are kept only for received texts in threads that still have a count, so reading a
    // thread needs no more than erasing its entry before this runs.
    KeySet wanted;
    for (auto& [key, thread] : threads::by_key(stores.texts, cc)) {
        if (unread_count(stores, key) > 0) {
            std::erase_if(thread, [](const Text* text) { return !text->incoming; });
            const auto keys = text_keys(thread);
            wanted.insert(keys.begin(), keys.end());
        }
    }
    std::erase_if(stores.unseen, [&](const std::string& key) { return !wanted.contains(key); });
}

}  // namespace sms_state
}  // namespace quilm::engine
