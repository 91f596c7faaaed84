/*
 * Replaces the cooldown with the one read from a JSON text resource, and leaves it as it was when
 * the resource is missing or does not parse.
 */
#include "shell/effects/FloatingTextSettings.h"

#include "engine/diag/Debug.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Resources.h"

namespace tolvanne {

namespace {
struct Fields {
    float cooldown = 1.0f;
    TOLVANNE_RECORD(Fields, cooldown)
};
}  // namespace

bool FloatingTextSettings::Load(const std::string& resource) {
    const auto text = engine::Resources::LoadText(resource);
    if (!text) {
        engine::Debug::LogWarning("[FloatingText] No settings at " + resource + "; cooldown " +
                                  std::to_string(cooldown) + " s");
        return false;
    }
    // Parsed into a copy that starts from the current value, so a failed read leaves the asset's
    // own field untouched.
    Fields fields{cooldown};
    const auto report = engine::json::FromJsonOverwrite(*text, fields);
    if (!report.ok()) {
        engine::Debug::LogWarning("[FloatingText] Settings " + resource + " unreadable: " + report.error);
        return false;
    }
    cooldown = fields.cooldown;
    return true;
}

}  // namespace tolvanne
