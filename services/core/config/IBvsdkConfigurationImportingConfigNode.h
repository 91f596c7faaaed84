#pragma once
#include "services/core/config/IBvsdkConfigurationImporter.h"

namespace Palvorn {

// A node that imports settings from the SDK's configuration (editor tools); true when it did.
class IBvsdkConfigurationImportingConfigNode {
public:
    virtual ~IBvsdkConfigurationImportingConfigNode() = default;
    virtual bool ImportConfigurationFromBvsdk(const IBvsdkConfigurationImporter& importer) = 0;
};

}  // namespace Palvorn
