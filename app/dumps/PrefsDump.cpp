/*
 * Copies the preference store into one JSON object, asking for the type of each key first because
 * each type has its own getter. An empty store gives {} and not null.
 */
#include "app/dumps/PrefsDump.h"

#include <nlohmann/json.hpp>

#include "engine/io/PlayerPrefs.h"

namespace tolvanne::host {

nlohmann::json DumpPrefs() {
    using engine::PlayerPrefs;
    using engine::PrefType;
    nlohmann::json out = nlohmann::json::object();
    for (const std::string& key : PlayerPrefs::Keys()) {
        switch (PlayerPrefs::TypeOf(key)) {
            case PrefType::Int:
                out[key] = PlayerPrefs::GetInt(key);
                break;
            case PrefType::Float:
                out[key] = PlayerPrefs::GetFloat(key);
                break;
            case PrefType::String:
                out[key] = PlayerPrefs::GetString(key);
                break;
            // A key that reports no type has no value to read, so it is left out.
            case PrefType::None:
                break;
        }
    }
    return out;
}

}  // namespace tolvanne::host
