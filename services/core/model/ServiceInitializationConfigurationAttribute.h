#pragma once

#include "services/utilities/Attribute.h"

namespace Palvorn {

// Whether a failed initialisation of the service fails the whole core.
class ServiceInitializationConfigurationAttribute : public Utilities::Attribute {
public:
    explicit ServiceInitializationConfigurationAttribute(bool failCore = false)
        : FailCoreInitializationOnServiceInitializationFail(failCore) {}
    bool FailCoreInitializationOnServiceInitializationFail;
};

}  // namespace Palvorn
