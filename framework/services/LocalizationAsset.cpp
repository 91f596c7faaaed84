/*
 * Reads one JSON file per language, keeps the parsed languages in a list and answers term lookups
 * from the current one. Public lookups call Initialize first, so the files are read on first use;
 * it parses them in parallel but merges them in sorted order on the calling thread. FindLanguage
 * turns a requested name into the exact name of an enabled language, and that name is what the
 * asset stores as current. SetSourceFolder drops all of this, and the next lookup reads again.
 */
#include "framework/services/LocalizationAsset.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"
#include "engine/platform/Application.h"
#include "engine/text/Bidi.h"

namespace tolvanne {

namespace fs = std::filesystem;
using engine::Debug;

namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks has no first character to keep; without this return, substr would
    // throw.
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal takes b's length on trust. The unsigned
    // parameters matter too, since tolower is undefined for negative char values.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string DefaultFolder() {
    return engine::Resources::contentFolder() + "/" + LocalizationAsset::kFolder;
}

// A language file parsed; none when it is no language record. It touches nothing shared.
std::optional<LocalizationLanguage> ReadLanguageFile(const std::string& path) {
    std::error_code ec;
    nlohmann::json doc;
    // Reading a folder as a stream throws; it is as unreadable as a broken file.
    if (fs::is_regular_file(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        // With exceptions turned off, broken JSON comes back as a discarded value, which the check
        // below rejects. A path that is no regular file leaves doc null and is rejected there too.
        doc = nlohmann::json::parse(in, nullptr, false);
    }
    if (doc.is_null() || doc.is_discarded() || !doc.is_object() || !doc.contains("name") ||
        !doc["name"].is_string() || (doc.contains("terms") && !doc["terms"].is_object()))
        return std::nullopt;
    // Only the name is required. A missing code is empty, a missing "enabled" means true, and
    // terms whose value is not a string are left out.
    LocalizationLanguage lang;
    lang.name = doc["name"].get<std::string>();
    lang.code = doc.value("code", std::string());
    lang.enabled = doc.value("enabled", true);
    lang.rightToLeft = doc.value("rightToLeft", false);
    if (doc.contains("terms"))
        for (const auto& [term, text] : doc["terms"].items())
            if (text.is_string()) lang.terms[term] = text.get<std::string>();
    return lang;
}

}  // namespace

// The preparer is installed during the static's one-time initialization, so no caller can get the
// asset without it.
LocalizationAsset& LocalizationAsset::Main() {
    static LocalizationAsset& asset = []() -> LocalizationAsset& {
        static LocalizationAsset main;
        main.SetRightToLeftPreparer(&LocalizationAsset::PrepareRightToLeft);
        return main;
    }();
    return asset;
}

std::string LocalizationAsset::PrepareRightToLeft(const std::string& text) {
    // Built on the first right-to-left text and reused for later ones.
    static const engine::text::Bidi bidi;
    return bidi.LogicalToVisual(text);
}

// In "Portuguese (Brazil)" the cut falls at 11, leaving "Portuguese " and, trimmed, "Portuguese".
// A name that starts with one of the cut characters becomes empty.
std::string LocalizationAsset::WithoutRegion(const std::string& name) {
    const auto cut = name.find_first_of("([/\\,{");
    return Trim(cut == std::string::npos ? name : name.substr(0, cut));
}

void LocalizationAsset::SetSourceFolder(std::string folder) {
    folder_ = std::move(folder);
    initialized_ = false;
    languages_.clear();
    current_.clear();
}

void LocalizationAsset::Initialize() {
    if (initialized_) return;
    // Set before the work because FindLanguage, called further down, calls Initialize again and
    // would otherwise recurse without end. It also means a missing folder is not tried again until
    // SetSourceFolder resets the flag.
    initialized_ = true;
    if (folder_.empty()) folder_ = DefaultFolder();
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) {
        Debug::LogWarning("[Localization] No language files: folder " + folder_ + " is missing");
        return;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder_, ec))
        // Whatever its kind: a folder or an unreadable entry named like a language file is
        // reported by ReadFile, not passed over.
        // The publisher layer's bidi data ("Localization/nbidi") shares the folder; it is no language.
        if (entry.path().extension() == ".json" && entry.path().filename() != "nbidi.json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // The files are parsed side by side (most of the start's reading); they are taken in their
    // sorted order, so what is kept and logged does not depend on which parse ends first.
    std::vector<std::future<std::optional<LocalizationLanguage>>> reads;
    reads.reserve(files.size());
    // The library may run each parse on its own thread or put it off until get is called; the
    // result is the same, as the parser shares no state.
    for (const auto& f : files)
        reads.push_back(std::async(std::launch::async | std::launch::deferred, ReadLanguageFile, f.string()));
    for (std::size_t i = 0; i < files.size(); ++i) AddLanguage(files[i].string(), reads[i].get());

    // The device's language when the asset has it, else the first enabled one.
    std::string start = FindLanguage(engine::Application::systemLanguage());
    if (start.empty())
        for (const auto& lang : languages_)
            if (lang.enabled) {
                start = lang.name;
                break;
            }
    current_ = start;
}

void LocalizationAsset::AddLanguage(const std::string& path, std::optional<LocalizationLanguage> read) {
    if (!read) {
        Debug::LogError("[Localization] Skipping language file " + path + ": not a language record");
        return;
    }
    LocalizationLanguage& lang = *read;
    for (auto& existing : languages_)
        if (existing.name == lang.name) {
            Debug::LogWarning("[Localization] Language " + lang.name + " read twice; keeping " + path);
            // The later file replaces the record in place, so the language keeps its position,
            // which decides the fallback to the first enabled one.
            existing = std::move(lang);
            return;
        }
    languages_.push_back(std::move(lang));
}

// Goes through the list twice so that an exact name wins over a looser match standing earlier. If
// only "English" is enabled, "English (Canada)" fails the first pass and matches in the second.
// The result is the asset's own spelling, which Current needs for its exact comparison.
std::string LocalizationAsset::FindLanguage(const std::string& name) {
    Initialize();
    if (name.empty()) return {};
    for (const auto& lang : languages_)
        if (lang.enabled && lang.name == name) return lang.name;
    const std::string bare = WithoutRegion(name);
    // An empty remainder would match any other name that also reduces to nothing.
    if (bare.empty()) return {};
    for (const auto& lang : languages_)
        if (lang.enabled && SameIgnoringCase(WithoutRegion(lang.name), bare)) return lang.name;
    return {};
}

// The pointer leads into languages_ and is valid only until that list changes. It is null when no
// language bears the current name.
const LocalizationLanguage* LocalizationAsset::Current() const {
    for (const auto& lang : languages_)
        if (lang.name == current_) return &lang;
    return nullptr;
}

bool LocalizationAsset::TryGetTranslation(const std::string& term, std::string& translation) {
    Initialize();
    // Cleared before the lookup, so a caller gets an empty text, not an old one, when the result
    // is false.
    translation.clear();
    const LocalizationLanguage* lang = Current();
    if (!lang) return false;
    const auto it = lang->terms.find(term);
    if (it == lang->terms.end()) return false;
    translation = lang->rightToLeft && rtlPreparer_ ? rtlPreparer_(it->second) : it->second;
    return true;
}

const std::string& LocalizationAsset::CurrentLanguage() {
    Initialize();
    return current_;
}

bool LocalizationAsset::SetCurrentLanguage(const std::string& name) {
    const std::string found = FindLanguage(name);
    if (found.empty()) return false;
    current_ = found;
    return true;
}

// Includes disabled languages. The reference is to the live list, which SetSourceFolder empties.
const std::vector<LocalizationLanguage>& LocalizationAsset::languages() {
    Initialize();
    return languages_;
}

}  // namespace tolvanne
