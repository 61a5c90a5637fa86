/*
 * Answers a computer's request for a list with pages cut to suit the link, or with a short "same"
 * message when its version is still current. The version is a hash of the content, worked out anew
 * at each request, so whoever changes `rows` or `first_page` has no counter to keep.
 */
#include "phone/paged_list.h"

#include <utility>

#include "phone/pictures.h"

namespace quilm::phone {
namespace {

// Even uncompressed and on the smallest Bluetooth values, a page stays within the 200 fragments of a message.
constexpr std::size_t kBluetoothPageBytes = 4000;
constexpr std::size_t kLanPageBytes = 64 * kKiB;

}  // namespace

PagedList::PagedList(Bus& bus, Link& link, std::string kind) : link_(link), kind_(std::move(kind)) {
    bus.messages.on(kind_ + "_req", [this](const Json& request) { on_request(request); });
    bus.orders.on("pages", [this](const Json& order) { envelope_ = json::text(order, "as"); });
}

void PagedList::announce() {
    link_.send({{"t", kind_ + "_changed"}});
}

void PagedList::on_request(const Json& request) {
    const std::string version = short_hash(bytes_of(json::dump(rows) + json::dump(first_page)));
    if (json::text(request, "v") == version) {
        link_.send({{"t", kind_ + "_same"}});
        return;
    }
    std::vector<Json> lists = pages();
    for (std::size_t number = 0; number < lists.size(); ++number) {
        Json page = number == 0 ? first_page : Json::object();
        // These members are set after those of `first_page` and win over any of the same name.
        page.update({{"t", kind_}, {"v", version}, {"pg", number}, {"pgs", lists.size()}});
        page["list"] = std::move(lists[number]);
        if (envelope_ == "plain") {
            link_.send(page);
        } else {
            link_.send_bulk(page, envelope_ == "compressed");
        }
    }
}

std::vector<Json> PagedList::pages() const {
    const std::size_t limit = link_.on_bluetooth() ? kBluetoothPageBytes : kLanPageBytes;
    // Starting with one empty page means that an empty list is still answered, as page 0 of 1.
    std::vector<Json> lists(1, Json::array());
    std::size_t filled = 0;
    for (const Json& row : rows) {
        const std::size_t size = json::dump(row).size() + 1;
        // The extra byte in each size is for the comma. On Bluetooth, rows of 2500 and 1499 bytes
        // count as 2501 and 1500, which is 4001, so the second opens a new page. A row above the
        // limit gets a page to itself.
        if (filled > 0 && filled + size > limit) {
            lists.push_back(Json::array());
            filled = 0;
        }
        lists.back().push_back(row);
        filled += size;
    }
    return lists;
}

}  // namespace quilm::phone
