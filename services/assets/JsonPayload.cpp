/*
 * Builds a JSON payload from ready-made text.
 */
#include "services/assets/JsonPayload.h"

namespace Palvorn::Assets {

std::shared_ptr<JsonPayload> JsonPayload::FromText(std::string json) {
    // Copied before json is moved from below.
    std::vector<std::uint8_t> bytes(json.begin(), json.end());
    return std::make_shared<JsonPayload>(std::move(json), std::move(bytes));
}

}  // namespace Palvorn::Assets
