#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace tolvanne::host {

struct ScriptCommand;

// The publisher localization service: active and offered languages, font checks, observers.
nlohmann::json DumpLocalization();
// A test label laid out by the label controller: final text, code points, scale, lines, font.
nlohmann::json DumpLabel(const ScriptCommand& c);
// False (with the reason on stderr) when there is no localization service.
bool SetLocalizationLanguage(const std::string& language);

}  // namespace tolvanne::host
