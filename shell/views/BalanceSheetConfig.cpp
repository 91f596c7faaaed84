/*
 * Loads the two spreadsheet identifiers from a JSON resource, changing the members only after the
 * text was found and parsed.
 */
#include "shell/views/BalanceSheetConfig.h"

#include <utility>

#include "engine/diag/Debug.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Resources.h"

namespace tolvanne {

namespace {
struct Fields {
    std::string devSpreadsheetID;
    std::string spreadsheetID;
    TOLVANNE_RECORD(Fields, devSpreadsheetID, spreadsheetID)
};
}  // namespace

bool BalanceSheetConfig::Load(const std::string& resource) {
    const auto text = engine::Resources::LoadText(resource);
    if (!text) {
        engine::Debug::LogWarning("[BalanceSheet] No settings at " + resource);
        return false;
    }
    // The parse works on a copy seeded with the current values, so one that fails part-way cannot
    // leave the members half changed.
    Fields fields{devSpreadsheetID, spreadsheetID};
    const auto report = engine::json::FromJsonOverwrite(*text, fields);
    if (!report.ok()) {
        engine::Debug::LogWarning("[BalanceSheet] Settings " + resource + " unreadable: " + report.error);
        return false;
    }
    devSpreadsheetID = std::move(fields.devSpreadsheetID);
    spreadsheetID = std::move(fields.spreadsheetID);
    return true;
}

}  // namespace tolvanne
