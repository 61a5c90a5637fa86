#pragma once

#include "base/json.h"
#include "base/time.h"

// Made-up contents for a phone, each as a "load" order.
namespace quilm::phone::sample_data {

// A handful of people, conversations and calls, to look at.
Json small(Millis now);

// 5,000 contacts (one in fifty with a photo), 1,000 texts in 300 conversations and 500 calls.
Json large(Millis now);

}  // namespace quilm::phone::sample_data
