/*
 * Reads the default volumes from a JSON resource into data, with a warning and false when that
 * fails.
 */
#include "framework/presentation/sound/SFXSettings.h"

#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"

namespace tolvanne {

bool SFXSettings::Load(const std::string& resource) {
    const auto text = engine::Resources::LoadText(resource);
    if (!text) {
        engine::Debug::LogWarning("[SFXController] No sound settings at " + resource + "; full volumes");
        // data is left as it was; with no entries in it, the controller's Awake keeps each type at
        // 1.
        return false;
    }
    const auto report = engine::json::FromJsonOverwrite(*text, data);
    if (!report.ok()) {
        engine::Debug::LogWarning("[SFXController] Sound settings " + resource +
                                  " unreadable: " + report.error);
        return false;
    }
    return true;
}

}  // namespace tolvanne
