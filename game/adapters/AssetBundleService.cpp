/*
 * Adds the game's assets service to the type registry, together with the services it requires and
 * those it must be initialized after.
 */
#include "game/adapters/AssetBundleService.h"

#include "services/assets/AssetsTypeRegistration.h"
#include "services/core/model/ServiceAttributes.h"
#include "services/core/roles/IEngineHostService.h"
#include "services/core/roles/ILoggerConfiguratorService.h"
#include "services/utilities/ReflectionUtility.h"
#include "services/utilities/TypeRegistrar.h"

void AssetBundleService::EnsureRegistered() {
    // The static's initializer runs once, even with concurrent callers; if it throws, the next
    // call runs it again.
    static const bool added = [] {
        // Comes first because the class registered below names AssetsService as its base.
        Palvorn::Assets::EnsureAssetsTypesRegistered();
        Palvorn::Utilities::ReflectionUtility::AddModule(
            "Tolvanne.Assets", [](Palvorn::Utilities::TypeRegistrar& r) {
                r.SetModule("Tolvanne");
                r.Class<AssetBundleService>()
                    .Base<Palvorn::Assets::AssetsService>()
                    .With(Palvorn::RequiredServicesAttribute::Of<Palvorn::IEngineHostService>())
                    .With(Palvorn::InitializeAfterServicesAttribute::Of<Palvorn::ILoggerConfiguratorService,
                                                                        Palvorn::IEngineHostService>());
            });
        return true;
    }();
    (void)added;
}
