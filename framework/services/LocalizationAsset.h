#pragma once
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolvanne {

// One language of the localization asset.
struct LocalizationLanguage {
    std::string name;  // "English", "Portuguese (Brazil)"
    std::string code;  // "en", "pt-BR"
    bool enabled = true;
    bool rightToLeft = false;
    std::unordered_map<std::string, std::string> terms;
};

// The game's translation terms per language and its current language. Languages are read from
// the content folder "Localization", one JSON file per language:
//   {"name": "English", "code": "en", "enabled": true, "rightToLeft": false, "terms": {"TERM": "text"}}
// The files are read on first use.
class LocalizationAsset {
public:
    static constexpr const char* kFolder = "Localization";
    using RightToLeftPreparer = std::function<std::string(const std::string& text)>;

    // The game's asset.
    static LocalizationAsset& Main();

    // Reads the language files on the first call; later calls do nothing.
    void Initialize();
    bool initialized() const { return initialized_; }
    // Another folder of language files; the asset forgets its languages and reads them again on next use.
    void SetSourceFolder(std::string folder);
    const std::string& sourceFolder() const { return folder_; }

    // The enabled language that the name stands for: the same name, or failing that the same name
    // once both drop their region part ("English (Canada)" and "English"). Empty when none.
    std::string FindLanguage(const std::string& name);
    bool HasLanguage(const std::string& name) { return !FindLanguage(name).empty(); }

    // Looks a term up in the current language; right-to-left texts pass the preparer first.
    bool TryGetTranslation(const std::string& term, std::string& translation);

    const std::string& CurrentLanguage();
    // Sets an existing language (as FindLanguage resolves it); false and no change otherwise.
    bool SetCurrentLanguage(const std::string& name);

    const std::vector<LocalizationLanguage>& languages();

    // The game asset's preparation: Arabic shaped, each line in display order with digit runs in
    // reading order; no line length.
    static std::string PrepareRightToLeft(const std::string& text);
    // Display preparation of right-to-left texts (shaping, reversing); without one they pass unchanged.
    void SetRightToLeftPreparer(RightToLeftPreparer preparer) { rtlPreparer_ = std::move(preparer); }

    // The name without its region part: cut at the first of "([/\,{" and trimmed.
    static std::string WithoutRegion(const std::string& name);

private:
    // Keeps a parsed language file (none: it was unreadable), a later one of the same name over it.
    void AddLanguage(const std::string& path, std::optional<LocalizationLanguage> read);
    const LocalizationLanguage* Current() const;

    std::string folder_;
    bool initialized_ = false;
    std::vector<LocalizationLanguage> languages_;
    std::string current_;
    RightToLeftPreparer rtlPreparer_;
};

}  // namespace tolvanne
