/*
 * Declares a text whose result is worked out late and kept. A new object starts dirty with an
 * empty cache, and the constructors calculate nothing, so the first Value or MarkDirty call does
 * the work. The entry and the parameter list are held by shared pointers and can be shared with
 * other owners, who do not trigger a recalculation by editing them.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "services/localization/LocalizedEntry.h"
#include "services/utilities/Semaphore.h"

namespace Palvorn::Localization {

// An entry with parameter entries, its cached result and change events. Setters update the
// value at once unless a batch edit is open.
class LocalizedText {
public:
    using Parameters = std::shared_ptr<std::vector<LocalizedEntry>>;

    LocalizedText();
    explicit LocalizedText(std::string localizedStringKey);
    LocalizedText(std::string value, bool isValueLocalizedStringKey);
    LocalizedText(std::string localizedStringKey, Parameters parameters);
    LocalizedText(std::string value, bool isValueLocalizedStringKey, Parameters parameters);
    explicit LocalizedText(std::shared_ptr<LocalizedEntry> entry);
    LocalizedText(std::shared_ptr<LocalizedEntry> entry, Parameters parameters);

    // Not a plain getter: when dirty it recalculates, even inside a batch edit, and fires
    // ValueUpdated before returning.
    const std::string& Value();
    // Returns the cache as it is, which is empty before the first calculation and may be out of
    // date during a batch.
    const std::string& ToString() const { return value_; }
    std::vector<std::string> ParameterValues() const;
    const std::shared_ptr<LocalizedEntry>& Entry() const { return localizedEntry_; }
    const Parameters& LocalizedTextParams() const { return localizedTextParams_; }
    bool IsDirty() const { return isDirty_; }

    void SetLocalizedStringKey(const char* key);
    void SetLocalizedStringKey(const std::string& key) { SetLocalizedStringKey(key.c_str()); }
    void SetLocaleKey(const std::string& key) { SetLocalizedStringKey(key); }
    void SetRawString(const char* text);
    void SetRawString(const std::string& text) { SetRawString(text.c_str()); }
    // The value is stored as a localization key, just as in SetLocaleKeyParameter; literal text
    // goes through SetRawStringParameter.
    void SetLocalizedStringParameter(int index, const std::string& value) {
        SetParameterValue(index, value, true);
    }
    void SetLocaleKeyParameter(int index, const std::string& key) { SetParameterValue(index, key, true); }
    void SetRawStringParameter(int index, const std::string& rawString) {
        SetParameterValue(index, rawString, false);
    }

    void MarkDirty();
    void BeginBatchEdit();
    void EndBatchEdit();

    engine::Event<> BecameDirty;
    // Fires after every recalculation, even if the text came out the same.
    engine::Event<> ValueUpdated;

private:
    void SetParameterValue(int index, const std::string& value, bool isKey);
    void UpdateValue();

    std::shared_ptr<LocalizedEntry> localizedEntry_;
    Parameters localizedTextParams_;
    bool isDirty_ = true;
    Utilities::Semaphore batchEditingSemaphore_;
    std::string value_;
};

}  // namespace Palvorn::Localization
