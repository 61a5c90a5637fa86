#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/model/stores.h"

// A thread keeps only a count of its unread texts, and perhaps some of their keys. These operations work out
// which texts the count stands for, and keep it right as texts are read and removed.
namespace quilm::engine {

// The id of each thread's newest unread text, by number key: the text that its notification shows.
using UnreadSnapshot = std::map<std::string, std::string>;

UnreadSnapshot newest_unread_per_thread(const Stores& stores, std::string_view cc);

namespace sms_state {

// The `count` unread texts of a thread: the received ones named in `unseen`, even if they are more, and then
// the newest of the others.
TextRefs newest_of(const TextRefs& thread, std::uint32_t count, const KeySet& unseen);

// The texts that the user reads by opening this thread.
TextRefs read_thread_here(const Stores& stores, const std::string& key, std::string_view cc);

// Returns how many texts stopped counting as unread.
std::size_t apply_remote_reads(Stores& stores, const KeySet& read_keys, std::string_view cc);

// Removes the texts with these ids, and takes the unread ones off their threads' counts.
void remove_texts(Stores& stores, const KeySet& ids, std::string_view cc);

// Forgets the keys of texts that are gone, or whose threads have been read.
void refresh_unread(Stores& stores, std::string_view cc);

}  // namespace sms_state
}  // namespace quilm::engine
