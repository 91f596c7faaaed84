/*
 * Describes the assets service, its configuration records and the cache's metadata record to the
 * reflection registry under text names. EnsureAssetsTypesRegistered hands RegisterAssetsTypes to
 * ReflectionUtility as the module's callback, which fills in the TypeRegistrar it is given. Each
 * field line ties a name to a member pointer, so a new member needs its own line here to be
 * described.
 */
#include "services/assets/AssetsTypeRegistration.h"

#include "services/assets/AssetMetadata.h"
#include "services/assets/AssetsConfigNode.h"
#include "services/assets/AssetsService.h"
#include "services/core/CoreTypeRegistration.h"
#include "services/core/model/ServiceAttributes.h"
#include "services/core/roles/IAssetsService.h"
#include "services/core/roles/IEngineHostService.h"
#include "services/core/roles/ILoggerConfiguratorService.h"
#include "services/utilities/ReflectionUtility.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn::Assets {
namespace {

void RegisterAssetsTypes(Utilities::TypeRegistrar& r) {
    r.SetModule("Assets");
    // Cache::CreateFileMeta serializes this record to JSON and Cache::ParseMeta reads it back, so
    // all three fields have to be described.
    r.Class<AssetMetadata>()
        .Field("fileVersion", &AssetMetadata::fileVersion)
        .Field("mimeType", &AssetMetadata::mimeType)
        .Field("fileExtension", &AssetMetadata::fileExtension);
    r.Class<AssetsServerConfig>().Field("url", &AssetsServerConfig::url);
    r.Class<AssetsResourceVariant>()
        .Field("identifier", &AssetsResourceVariant::identifier)
        .Field("resourceName", &AssetsResourceVariant::resourceName)
        .Field("requiredVersion", &AssetsResourceVariant::requiredVersion)
        .Field("serverRelativePath", &AssetsResourceVariant::serverRelativePath)
        .Field("customServerConfig", &AssetsResourceVariant::customServerConfig)
        .Field("streamingAssetsPath", &AssetsResourceVariant::streamingAssetsPath)
        .Field("versionInStreamingAssets", &AssetsResourceVariant::versionInStreamingAssets);
    r.Class<AssetsResource>()
        .Field("identifier", &AssetsResource::identifier)
        .Field("defaultVariant", &AssetsResource::defaultVariant)
        .Field("variants", &AssetsResource::variants);
    r.Class<AssetsConfigNode>()
        .Base<ConfigNode>()
        .Field("timeout", &AssetsConfigNode::timeout)
        .Field("temporaryResourcesRetention", &AssetsConfigNode::temporaryResourcesRetention)
        .Field("serverConfig", &AssetsConfigNode::serverConfig)
        .Field("resources", &AssetsConfigNode::resources);
    // The engine host is listed both as required and as a service to initialize after; the logger
    // configurator only affects the order.
    r.Class<AssetsService>()
        .Base<CoreService>()
        .Implements<Palvorn::IAssetsService>()
        .With(RequiredServicesAttribute::Of<IEngineHostService>())
        .With(InitializeAfterServicesAttribute::Of<ILoggerConfiguratorService, IEngineHostService>());
}

}  // namespace

void EnsureAssetsTypesRegistered() {
    // The initializer of a local static runs once even when several threads arrive together; later
    // calls find it set and do nothing.
    static const bool added = [] {
        EnsureCoreTypesRegistered();
        Utilities::ReflectionUtility::AddModule("Palvorn.Assets", &RegisterAssetsTypes);
        return true;
    }();
    (void)added;
}

}  // namespace Palvorn::Assets
