#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/PreferenceStore.h"

namespace engine {

// The engine's static preference facade over one PreferenceStore (see there for types,
// defaults, durability and recovery of damaged files).
//
// The store is opened lazily, at first use, as "<Application::persistentDataPath()>/PlayerPrefs.db"
// (the folder is created when missing). When no persistent path is configured, it logs a warning
// and keeps the values in memory only, so nothing is ever written to an unintended folder.
// Open(folder) points the facade at another folder (tests use a temporary one); Close() closes the
// store, and the next call opens it lazily again at the then current persistent path.
class PlayerPrefs {
public:
    static constexpr const char* kFileName = "PlayerPrefs.db";

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();
    // Every key, and the type stored under one (tools and dumps).
    static std::vector<std::string> Keys();
    static PrefType TypeOf(std::string_view key);

    // Closes the current store and opens "<folder>/PlayerPrefs.db".
    static void Open(const std::string& folder);
    // Closes the current store and opens the given file.
    static void OpenFile(const std::string& filePath);
    static void Close();
    static bool isOpen();
    // The file the facade uses (or would open next); empty for an in-memory store.
    static std::string filePath();
};

}  // namespace engine
