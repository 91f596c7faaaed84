#pragma once
#include <memory>
#include <typeinfo>

#include "services/core/model/CoreServiceInitializer.h"

namespace Palvorn {

class PropertyTree;

// The record of a facade role: the configuration names its implementation at the role's key,
// else the role's declared default serves.
class TypeConfigurableCoreServiceInitializer : public CoreServiceInitializer {
public:
    // A missing role is an argument error ("serviceIdentifyingType").
    TypeConfigurableCoreServiceInitializer(const Utilities::Type* serviceIdentifyingType,
                                           std::shared_ptr<PropertyTree> configuration);

    static const std::type_info& TypeDefiningAttributeType();
    // Resolves the implementation and, when there is one, reads its dependency lists.
    void Initialize() override;
    // None when the configured name is unknown, or names a type that does not implement the role.
    virtual const Utilities::Type* ResolveServiceType();

protected:
    std::string KindName() const override { return "TypeConfigurableCoreServiceInitializer"; }

private:
    std::shared_ptr<PropertyTree> configuration_;
};

}  // namespace Palvorn
