/*
 * Ties a LocalizedText to the life of a scene component and to the language service. Start
 * subscribes to the text, registers for language changes and refreshes; later changes of text or
 * language end in TextUpdated, which the derived class supplies. OnDestroy undoes both links.
 */
#include "services/localization/LocalizedTextComponent.h"

#include "services/consent/ServiceLookup.h"
#include "services/core/roles/ILocalizationService.h"
#include "services/logging/Log.h"
#include "services/utilities/Application.h"

namespace Palvorn::Localization {
namespace {

// Once per run: a missing service is a set-up fault, not a per-text one.
void WarnMissingService() {
    static bool warned = false;
    if (warned) return;
    warned = true;
    FilteredLogger::Log::Warning("No localization service: localized texts are not updated.");
}

}  // namespace

void LocalizedTextComponent::Start() {
    Initialize();
    if (localizedText) localizedText->MarkDirty();
    // With a service and no open batch, Start reaches TextUpdated at least four times, twice
    // through each refresh, so overrides must cope with repeats.
    TextUpdated();
}

void LocalizedTextComponent::OnDestroy() {
    Deinitialize();
}

void LocalizedTextComponent::Initialize() {
    if (!localizedText) localizedText = std::make_shared<LocalizedText>();
    // Drops the listener from the previously subscribed text first, so a repeated Initialize does
    // not leave two listeners behind.
    if (subscribedText_) subscribedText_->ValueUpdated.Remove(valueUpdated_);
    subscribedText_ = localizedText;
    valueUpdated_ = localizedText->ValueUpdated.Add([this] { TextUpdated(); });
    RegisterToLanguageChanges();
    const auto service = ServiceLookup::Get<ILocalizationService>();
    if (!service) {
        WarnMissingService();
        return;
    }
    LocaleOnLanguageChanged(service->ActiveLanguage());
}

void LocalizedTextComponent::Deinitialize() {
    UnregisterFromLanguageChanges();
    // The listener captures this, and the text may outlive the component through another owner, so
    // it has to be removed here.
    if (subscribedText_) subscribedText_->ValueUpdated.Remove(valueUpdated_);
    subscribedText_.reset();
}

void LocalizedTextComponent::RegisterToLanguageChanges() {
    if (registered_ || !Utilities::Application::ApplicationIsPlaying) return;
    if (const auto service = ServiceLookup::Get<ILocalizationService>())
        service->RegisterILanguageChangeObserver(this);
}

void LocalizedTextComponent::UnregisterFromLanguageChanges() {
    if (!registered_ || !Utilities::Application::ApplicationIsPlaying) return;
    if (const auto service = ServiceLookup::Get<ILocalizationService>())
        service->UnregisterILanguageChangeObserver(this);
}

void LocalizedTextComponent::Refresh() {
    if (localizedText) localizedText->MarkDirty();
    // Called directly as well, because ValueUpdated stays silent while a batch edit is open or if
    // localizedText was replaced since Initialize.
    TextUpdated();
}

void LocalizedTextComponent::LocaleOnLanguageChanged(const std::shared_ptr<ILanguage>&) {
    Refresh();
}
void LocalizedTextComponent::LocaleOnLanguageChanged(const std::string&) {
    Refresh();
}

}  // namespace Palvorn::Localization
