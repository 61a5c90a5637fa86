/*
 * Collects the numbered fragments of a message until none is missing, then joins their texts and
 * parses the result. Both ways in run the same collecting step first and apply their limits
 * afterwards, to what is still unfinished: the entry of a completed message is already gone by
 * then.
 */
#include "core/frag_buffer.h"

#include <algorithm>
#include <utility>

#include "core/wire.h"

namespace quilm::core {
namespace {

constexpr std::int64_t kMaxParts = 200;
constexpr std::size_t kMaxEntries = 64;
constexpr std::size_t kMaxBytes = 8 * kMiB;
constexpr std::size_t kMaxUntrustedEntries = 4;
constexpr std::size_t kMaxUntrustedBytes = 64 * kKiB;

}  // namespace

std::optional<Json> FragBuffer::push(Json message) {
    auto complete = take(std::move(message));
    // The front entry is the oldest by its first fragment; later fragments do not move it back.
    while (holds_more_than(kMaxEntries, kMaxBytes)) {
        entries_.erase(entries_.begin());
    }
    return complete;
}

FragBuffer::Outcome FragBuffer::push_limited(Json message) {
    auto complete = take(std::move(message));
    if (holds_more_than(kMaxUntrustedEntries, kMaxUntrustedBytes)) {
        entries_.clear();
        return {.overflow = true};
    }
    return {.message = std::move(complete)};
}

std::optional<Json> FragBuffer::take(Json message) {
    if (json::find_text(message, "t") != "frag") {
        return std::make_optional(std::move(message));
    }
    const auto name = json::find_text(message, "k");
    const std::int64_t count = json::integer(message, "n");
    const std::int64_t index = json::integer(message, "i", -1);
    // An index from 0 up to but not including `count` also rules out a count of zero or less, so
    // an entry has at least one part. With n = 3, only 0, 1 and 2 pass; a missing index reads as
    // -1 and fails.
    if (!name || count > kMaxParts || index < 0 || index >= count) {
        return std::nullopt;
    }

    const Sha256Digest id = crypto::sha256(bytes_of(*name));
    auto entry = std::ranges::find(entries_, id, &Entry::id);
    if (entry == entries_.end()) {
        entry = entries_.insert(entries_.end(), {.id = id});
        entry->parts.resize(static_cast<std::size_t>(count));
    }
    const auto chunk = json::find_text(message, "d");
    // The first fragment fixes the number of parts. A later one of the same name with another
    // count is ignored, which keeps the index below within `parts`.
    if (std::ssize(entry->parts) != count || !chunk) {
        return std::nullopt;
    }

    auto& slot = entry->parts[static_cast<std::size_t>(index)];
    // A repeated index replaces the earlier text, so the old size must come off before the slot is
    // overwritten: with 100 bytes held, a part of 40 replaced by one of 50 leaves 110.
    entry->bytes = entry->bytes - (slot ? slot->size() : 0) + chunk->size();
    slot = std::string(*chunk);
    if (std::ranges::any_of(entry->parts, [](const auto& part) { return !part; })) {
        return std::nullopt;
    }

    std::string whole;
    whole.reserve(entry->bytes);
    for (const auto& part : entry->parts) {
        whole += *part;
    }
    // The entry goes before the text is parsed, so a joined text that does not parse is dropped as
    // well. The iterator is invalid from here on.
    entries_.erase(entry);
    auto joined = wire::read_message(whole);
    return joined ? std::make_optional(std::move(*joined)) : std::nullopt;
}

bool FragBuffer::holds_more_than(std::size_t entries, std::size_t bytes) const {
    std::size_t held = 0;
    for (const Entry& entry : entries_) {
        held += entry.bytes;
    }
    return entries_.size() > entries || held > bytes;
}

}  // namespace quilm::core
