#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/base/AtomicEvent.h"
#include "services/core/model/ICoreService.h"
#include "services/properties/ISmartProperty.h"
#include "services/utilities/Instance.h"

namespace Palvorn {

// The core's facade role for the data role: named containers of observable values. No
// implementation is part of this system; these are the members its callers use.
class IDataService : public virtual ICoreService {
public:
    virtual std::string DefaultLocalContainerKey() const = 0;
    virtual bool IsContainerInitialized(const std::string& containerKey) const = 0;
    virtual AtomicEvent<std::string>& ContainerInitializationSucceeded() = 0;
    // The property under the key in the container, made with the default value when missing.
    virtual std::shared_ptr<ISmartProperty<>> GetProperty(const std::string& key,
                                                          const Utilities::Instance& defaultValue,
                                                          const std::string& containerKey) = 0;
    virtual void Save(const std::string& containerKey,
                      std::function<void(const std::string&, bool)> callback) = 0;

    template <class T>
    std::shared_ptr<ISmartProperty<T>> GetProperty(const std::string& key, T defaultValue,
                                                   const std::string& containerKey) {
        return std::dynamic_pointer_cast<ISmartProperty<T>>(
            GetProperty(key, Utilities::Instance::Box<T>(std::move(defaultValue)), containerKey));
    }
};

}  // namespace Palvorn
