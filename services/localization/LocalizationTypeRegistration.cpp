/*
 * Describes the localization types to the reflection registry: their names, fields, bases and, for
 * the service, its role, former names and start order. EnsureLocalizationTypesRegistered is the
 * way in; it has the core types registered and then adds RegisterLocalizationTypes as a module,
 * once per process however often it is called.
 */
#include "services/localization/LocalizationTypeRegistration.h"

#include "engine/text/Bidi.h"
#include "services/core/CoreTypeRegistration.h"
#include "services/core/config/ConfigNode.h"
#include "services/core/model/AsyncCoreService.h"
#include "services/core/model/ServiceAttributes.h"
#include "services/core/roles/IDataService.h"
#include "services/core/roles/ILocalizationService.h"
#include "services/core/roles/ILoggerConfiguratorService.h"
#include "services/localization/LocalizationConfigNode.h"
#include "services/localization/LocalizationService.h"
#include "services/utilities/ReflectionUtility.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn::Localization {
namespace {

void RegisterLocalizationTypes(Utilities::TypeRegistrar& r) {
    r.SetModule("Localization");
    // Given an explicit registry name under Palvorn.Localization, although the C++ type lives in
    // engine::text. The other classes here pass no name.
    r.Class<engine::text::BidiData>("Palvorn.Localization.BidiData")
        .Field("shapeArabic", &engine::text::BidiData::shapeArabic)
        .Field("mirror", &engine::text::BidiData::mirror)
        .Field("removeControls", &engine::text::BidiData::removeControls)
        .Field("unicodeVersion", &engine::text::BidiData::unicodeVersion);
    r.Class<Language>()
        .Field("name", &Language::name)
        .Field("isSupported", &Language::isSupported)
        .Field("translatedName", &Language::translatedName)
        .Field("rightToLeft", &Language::rightToLeft)
        .Field("cultureInfoName", &Language::cultureInfoName);
    r.Class<FontConfiguration>()
        .Field("fontName", &FontConfiguration::fontName)
        .Field("lineHeightOffset", &FontConfiguration::lineHeightOffset)
        .Field("unsupportedLanguages", &FontConfiguration::unsupportedLanguages);
    // The quoted field names are separate from the C++ members, so renaming a member leaves the
    // registered name as it is.
    r.Class<LocalizationConfigNode>()
        .Base<ConfigNode>()
        .Field("useSystemLanguageDetectionInEditor",
               &LocalizationConfigNode::useSystemLanguageDetectionInEditor)
        .Field("forceEditorLanguage", &LocalizationConfigNode::forceEditorLanguage)
        .Field("activeEditorLanguage", &LocalizationConfigNode::activeEditorLanguage)
        .Field("forceDefaultLanguage", &LocalizationConfigNode::forceDefaultLanguage)
        .Field("defaultLanguage", &LocalizationConfigNode::defaultLanguage)
        .Field("returnDebugInfoInLocalizedStrings",
               &LocalizationConfigNode::returnDebugInfoInLocalizedStrings)
        .Field("languages", &LocalizationConfigNode::languages)
        .Field("fontsConfiguration", &LocalizationConfigNode::fontsConfiguration);
    r.Class<LocaleConfigNode>().Base<LocalizationConfigNode>();
    // Keeps two former names beside the present one. The service also declares that it starts
    // after the logger configurator and the data service.
    r.Class<LocalizationService>()
        .Base<AsyncCoreService>()
        .Implements<ILocalizationService>()
        .FormerlyKnownAs("Palvorn.Localization.LocaleService")
        .FormerlyKnownAs("Palvorn.Localization.Locale")
        .With(RequiredServicesAttribute())
        .With(InitializeAfterServicesAttribute::Of<ILoggerConfiguratorService, IDataService>());
}

}  // namespace

void EnsureLocalizationTypesRegistered() {
    // A function-local static is initialized once even when several threads arrive together; the
    // later ones wait until it is done.
    static const bool added = [] {
        // Goes first because classes of this module name ConfigNode and AsyncCoreService as their
        // bases.
        EnsureCoreTypesRegistered();
        Utilities::ReflectionUtility::AddModule("Palvorn.Localization", &RegisterLocalizationTypes);
        return true;
    }();
    (void)added;
}

}  // namespace Palvorn::Localization
