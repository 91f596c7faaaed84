#pragma once
#include <memory>
#include <stdexcept>

#include "services/bridges/services/IFirebase.h"
#include "services/bridges/services/IFirebaseRemoteConfig.h"
#include "services/logging/Log.h"
#include "services/properties/Exceptions.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn::Firebase {

// The platform implementations, found among the registered types on first use and kept for the
// run (also across core teardowns). Without one, the error is raised and nothing is kept.
// Creates the first registered implementation of T; none raises `missing` (Exceptions::Throw).
template <class T>
std::shared_ptr<T> CreateFirstImplementation(const char* missing) {
    const auto types = Utilities::ReflectionUtility::GetInheritingTypes(Utilities::TypeOf<T>());
    if (types.empty()) {
        Utilities::Exceptions::Throw(std::runtime_error(missing));
        return nullptr;
    }
    auto created = Utilities::ReflectionUtility::CreateInstance(types.front()).template Share<T>();
    if (created) FilteredLogger::Log::InfoFormat("Created: {0}", types.front()->FullName());
    return created;
}

class FirebaseWrapper {
public:
    static std::shared_ptr<IFirebase> Firebase();
    // Forgets the kept implementation (tests).
    static void Reset();
};

class FirebaseRemoteConfigWrapper {
public:
    static std::shared_ptr<IFirebaseRemoteConfig> FirebaseRemoteConfig();
    static void Reset();
};

}  // namespace Palvorn::Firebase
