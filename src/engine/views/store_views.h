#pragma once

namespace quilm::engine {

class PhoneInfo;
class Routes;
struct Stores;

namespace views {

// Enters the views that only show what is stored: "threads", "thread", "calls", "contacts", and some keys of
// "link".
void add_store_views(Routes& routes, const Stores& stores, const PhoneInfo& phone);

}  // namespace views
}  // namespace quilm::engine
