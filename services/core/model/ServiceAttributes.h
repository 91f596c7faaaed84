#pragma once
#include <string>
#include <vector>

#include "services/utilities/Attribute.h"
#include "services/utilities/TypeRegistrar.h"

// Declarations on services and role interfaces that the core reads when it collects, orders and starts
// services.

namespace Palvorn {

// Services this one needs: each full type name must be matched by exactly one service.
class RequiredServicesAttribute : public Utilities::Attribute {
public:
    explicit RequiredServicesAttribute(std::vector<std::string> typeNames = {})
        : RequiredServicesTypeNames(std::move(typeNames)) {}
    template <class... T>
    static RequiredServicesAttribute Of() {
        return RequiredServicesAttribute({Utilities::CppTypeName<T>()...});
    }
    std::vector<std::string> RequiredServicesTypeNames;
};

// Older form of RequiredServicesAttribute, read only when that one is absent.
class RequiredModulesAttribute : public Utilities::Attribute {
public:
    explicit RequiredModulesAttribute(std::vector<std::string> typeNames = {})
        : ModulesTypeNames(std::move(typeNames)) {}
    std::vector<std::string> ModulesTypeNames;
};

// Services this one starts after when they are present; ordering only.
class InitializeAfterServicesAttribute : public Utilities::Attribute {
public:
    explicit InitializeAfterServicesAttribute(std::vector<std::string> typeNames = {})
        : ServicesTypeNames(std::move(typeNames)) {}
    template <class... T>
    static InitializeAfterServicesAttribute Of() {
        return InitializeAfterServicesAttribute({Utilities::CppTypeName<T>()...});
    }
    std::vector<std::string> ServicesTypeNames;
};

// Older form of InitializeAfterServicesAttribute, read only when that one is absent.
class InitializeAfterModulesAttribute : public Utilities::Attribute {
public:
    explicit InitializeAfterModulesAttribute(std::vector<std::string> typeNames = {})
        : ModulesTypeNames(std::move(typeNames)) {}
    std::vector<std::string> ModulesTypeNames;
};

// Marks an older interface: the core matches it against services related to it either way.
class ObsoleteAttribute : public Utilities::Attribute {
public:
    explicit ObsoleteAttribute(std::string message = {}) : Message(std::move(message)) {}
    std::string Message;
};

// On an interface: a service that implements it is known to the core by it.
class ServiceIdentifyingTypeAttribute : public Utilities::Attribute {};

// Whether a failed initialisation of the service fails the whole core.
class ServiceInitializationConfigurationAttribute : public Utilities::Attribute {
public:
    explicit ServiceInitializationConfigurationAttribute(bool failCore = false)
        : FailCoreInitializationOnServiceInitializationFail(failCore) {}
    bool FailCoreInitializationOnServiceInitializationFail;
};

// On a role interface: the configuration path naming its implementation, and the default one.
class ServiceTypeKeyAttribute : public Utilities::Attribute {
public:
    ServiceTypeKeyAttribute(std::string typeKey, std::string defaultType)
        : TypeKey(std::move(typeKey)), DefaultType(std::move(defaultType)) {}
    std::string TypeKey;
    std::string DefaultType;  // a full type name; may be empty
};

}  // namespace Palvorn
