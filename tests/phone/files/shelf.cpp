/*
 * Keeps the phone's files sorted by age under one mutex, and answers lists from them. `put` keeps
 * the order, so both kinds of list need just one walk from the newest file, ending at the limit.
 */
#include "phone/files/shelf.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "base/json.h"

namespace quilm::phone {
namespace {

Json list_answer(const std::vector<PhoneFile>& files, std::size_t most,
                 const std::function<bool(const PhoneFile&)>& wanted) {
    Json answer = {{"items", Json::array()}, {"more", false}};
    for (const PhoneFile& file : files) {
        if (!wanted(file)) {
            continue;
        }
        // Tested before adding, so "more" needs a further wanted file: with a limit of 2, three
        // matches give two items and true, two matches give false.
        if (answer["items"].size() == most) {
            answer["more"] = true;
            break;
        }
        answer["items"].push_back({{"id", file.id},
                                   {"name", file.name},
                                   {"size", file.listed_size},
                                   {"ts", file.added},
                                   {"added", file.added},
                                   {"dur", json::or_null(file.dur)}});
    }
    return answer;
}

}  // namespace

void Shelf::put(PhoneFile file) {
    // Must come before the lock, as `remove` takes the same mutex, which is not recursive.
    remove(file.id);
    const std::lock_guard lock(mutex_);
    // Files with equal times stay in the order in which they were put.
    const auto place = std::ranges::upper_bound(files_, file.added, std::greater(), &PhoneFile::added);
    files_.insert(place, std::move(file));
}

void Shelf::remove(const std::string& id) {
    const std::lock_guard lock(mutex_);
    std::erase_if(files_, [&](const PhoneFile& file) { return file.id == id; });
}

std::optional<PhoneFile> Shelf::find(const std::string& id) const {
    const std::lock_guard lock(mutex_);
    const auto found = std::ranges::find(files_, id, &PhoneFile::id);
    return found == files_.end() ? std::nullopt : std::optional(*found);
}

Json Shelf::list(const std::vector<std::string>& ids, std::size_t most) const {
    const std::lock_guard lock(mutex_);
    return list_answer(files_, most,
                       [&](const PhoneFile& file) { return std::ranges::count(ids, file.id) > 0; });
}

Json Shelf::page(const std::string& kind, std::uint64_t before, std::size_t most) const {
    const std::lock_guard lock(mutex_);
    return list_answer(files_, most, [&](const PhoneFile& file) {
        // Zero starts at the newest. The comparison is strict, so passing the `added` of a page's
        // last item does not bring that item again.
        return file.kind == kind && (before == 0 || file.added < before);
    });
}

}  // namespace quilm::phone
