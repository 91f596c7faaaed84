/*
 * Builds one display string from an entry and its parameters, caches it and tells listeners when
 * it has been recalculated. The setters edit the stored entries and end in MarkDirty, which runs
 * UpdateValue at once unless a batch edit holds it back; EndBatchEdit or the next Value call then
 * catches up. UpdateValue turns to the localization service only while the application is playing.
 */
#include "services/localization/LocalizedText.h"

#include <stdexcept>

#include "engine/text/Format.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/roles/ILocalizationService.h"
#include "services/logging/Log.h"
#include "services/properties/Exceptions.h"
#include "services/utilities/Application.h"

namespace Palvorn::Localization {

using FilteredLogger::Log;

LocalizedText::LocalizedText()
    : localizedEntry_(std::make_shared<LocalizedEntry>()),
      localizedTextParams_(std::make_shared<std::vector<LocalizedEntry>>()) {}
LocalizedText::LocalizedText(std::string localizedStringKey) : LocalizedText() {
    *localizedEntry_ = LocalizedEntry(std::move(localizedStringKey));
}
LocalizedText::LocalizedText(std::string value, bool isValueLocalizedStringKey) : LocalizedText() {
    *localizedEntry_ = LocalizedEntry(std::move(value), isValueLocalizedStringKey);
}
LocalizedText::LocalizedText(std::string localizedStringKey, Parameters parameters)
    : LocalizedText(std::move(localizedStringKey)) {
    // The list is shared with the caller and may be null, which ParameterValues treats as no
    // parameters. Edits made to it from outside show up only after a MarkDirty call.
    localizedTextParams_ = std::move(parameters);
}
LocalizedText::LocalizedText(std::string value, bool isValueLocalizedStringKey, Parameters parameters)
    : LocalizedText(std::move(value), isValueLocalizedStringKey) {
    localizedTextParams_ = std::move(parameters);
}
LocalizedText::LocalizedText(std::shared_ptr<LocalizedEntry> entry) : LocalizedText() {
    // A null entry leaves the one made by the default constructor in place, so localizedEntry_ can
    // be dereferenced without a check.
    if (entry) localizedEntry_ = std::move(entry);
}
LocalizedText::LocalizedText(std::shared_ptr<LocalizedEntry> entry, Parameters parameters)
    : LocalizedText(std::move(entry)) {
    localizedTextParams_ = std::move(parameters);
}

const std::string& LocalizedText::Value() {
    if (isDirty_) UpdateValue();
    return value_;
}

std::vector<std::string> LocalizedText::ParameterValues() const {
    std::vector<std::string> values;
    if (!localizedTextParams_) return values;
    values.reserve(localizedTextParams_->size());
    for (const auto& entry : *localizedTextParams_) values.push_back(entry.Value());
    return values;
}

// Overwrites the entry in place, so whoever shares it sees the new key too. Null is stored as an
// empty key.
void LocalizedText::SetLocalizedStringKey(const char* key) {
    if (!key) Log::Warning("Setting null reference as a key. Make sure this was intended!");
    *localizedEntry_ = LocalizedEntry(key ? std::string(key) : std::string(), true);
    MarkDirty();
}

void LocalizedText::SetRawString(const char* text) {
    if (!text) Log::Warning("Setting null reference as a text. Make sure this was intended!");
    *localizedEntry_ = LocalizedEntry(text ? std::string(text) : std::string(), false);
    MarkDirty();
}

void LocalizedText::SetParameterValue(int index, const std::string& value, bool isKey) {
    if (index < 0) {
        Utilities::Exceptions::Throw(std::out_of_range("Index has to be greater than 0 (Parameter 'index')"));
        return;
    }
    if (!localizedTextParams_) localizedTextParams_ = std::make_shared<std::vector<LocalizedEntry>>();
    auto& params = *localizedTextParams_;
    const auto at = static_cast<std::size_t>(index);
    if (at < params.size()) {
        // Only the field chosen by isKey is overwritten; the other keeps its old text, unused
        // while the flag points away from it.
        params[at].isValueLocalizedStringKey = isKey;
        (isKey ? params[at].localizedStringKey : params[at].rawString) = value;
    } else {
        // Pads the gap with default entries so that the new one lands exactly at index: with one
        // parameter and index 3, the list grows to three and the new entry makes four.
        params.resize(at);
        params.emplace_back(value, isKey);
    }
    MarkDirty();
}

// BecameDirty fires before the recalculation, so a listener that calls ToString there still gets
// the old text.
void LocalizedText::MarkDirty() {
    isDirty_ = true;
    BecameDirty.Invoke();
    if (batchEditingSemaphore_.IsUnlocked()) UpdateValue();
}

void LocalizedText::BeginBatchEdit() {
    batchEditingSemaphore_.Raise();
}

void LocalizedText::EndBatchEdit() {
    batchEditingSemaphore_.Release();
    // A Value call during the batch may already have recalculated the text; the flag check avoids
    // a second ValueUpdated.
    if (isDirty_ && batchEditingSemaphore_.IsUnlocked()) UpdateValue();
}

void LocalizedText::UpdateValue() {
    const auto service =
        Utilities::Application::ApplicationIsPlaying ? ServiceLookup::Get<ILocalizationService>() : nullptr;
    const LocalizedEntry& entry = *localizedEntry_;
    if (service) {
        const auto parameters = ParameterValues();
        if (!parameters.empty()) {
            std::string error;
            bool failed = false;
            if (entry.isValueLocalizedStringKey) {
                value_ = service->GetStringFormat(entry.localizedStringKey, parameters, &error);
                failed = !error.empty();
            } else {
                std::vector<engine::FormatArg> args;
                for (const auto& p : parameters) args.emplace_back(std::string_view(p));
                std::string formatted;
                engine::FormatError formatError;
                // Formats into a local string, so a failed attempt leaves nothing half-written in
                // value_.
                failed = !engine::text::TryFormatTo(formatted, entry.rawString, args, &formatError);
                if (failed)
                    error = std::string(formatError.message());
                else
                    value_ = std::move(formatted);
            }
            if (failed) {
                Log::ErrorFormat(
                    "Incorrect parameters count ({0}) in LocalizedText using localized string key \"{1}\". "
                    "FormatException message: {2}",
                    parameters.size(), entry.localizedStringKey, error);
                // A bad format still shows something: the text without its parameters filled in.
                value_ = entry.isValueLocalizedStringKey ? service->GetString(entry.localizedStringKey)
                                                         : entry.rawString;
            }
        } else {
            value_ = entry.isValueLocalizedStringKey ? service->GetString(entry.localizedStringKey)
                                                     : entry.rawString;
        }
    } else {
        // Parameters are ignored here, so a raw "{0} coins" stays "{0} coins".
        value_ = entry.isValueLocalizedStringKey ? entry.localizedStringKey : entry.rawString;
    }
    // The flag must be cleared before the event: a listener that calls Value would otherwise start
    // UpdateValue again, without end.
    isDirty_ = false;
    ValueUpdated.Invoke();
}

}  // namespace Palvorn::Localization
