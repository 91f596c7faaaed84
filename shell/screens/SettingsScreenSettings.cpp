/*
 * Reads the support page address from a JSON text resource and returns whether that worked.
 * Parsing goes into a temporary record that is copied back only on success, so a failed Load
 * leaves the previous address in place.
 */
#include "shell/screens/SettingsScreenSettings.h"

#include "engine/diag/Debug.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Resources.h"

namespace tolvanne {

namespace {
struct Fields {
    std::string supportPageUrl;
    TOLVANNE_RECORD(Fields, supportPageUrl)
};
}  // namespace

bool SettingsScreenSettings::Load(const std::string& resource) {
    const auto text = engine::Resources::LoadText(resource);
    if (!text) {
        engine::Debug::LogWarning("[Settings] No settings at " + resource + "; the support page stays unset");
        return false;
    }
    // Starts from the present value, which the parser may overwrite in the record without touching
    // the member.
    Fields fields{supportPageUrl};
    const auto report = engine::json::FromJsonOverwrite(*text, fields);
    if (!report.ok()) {
        engine::Debug::LogWarning("[Settings] Settings " + resource + " unreadable: " + report.error);
        return false;
    }
    supportPageUrl = fields.supportPageUrl;
    return true;
}

}  // namespace tolvanne
