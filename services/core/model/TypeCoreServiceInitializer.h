#pragma once
#include "services/core/model/CoreServiceInitializer.h"

namespace Palvorn {

// The record of a service that no configuration chooses: it is identified by its first interface
// marked as identifying, else by its own type.
class TypeCoreServiceInitializer : public CoreServiceInitializer {
public:
    explicit TypeCoreServiceInitializer(const Utilities::Type* serviceType);

protected:
    std::string KindName() const override { return "TypeCoreServiceInitializer"; }
};

}  // namespace Palvorn
