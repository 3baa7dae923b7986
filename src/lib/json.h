#pragma once
// Records cross to the interface as JSON objects whose keys keep the order they were set in.
#include <nlohmann/json.hpp>

namespace tw {
using Json = nlohmann::ordered_json;
}
