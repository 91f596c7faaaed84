#pragma once
#include <string>

#include "engine/core/Event.h"
#include "services/utilities/Instance.h"

namespace Palvorn {

template <class T = void>
class ISmartProperty;

// An observable value seen without its value type.
template <>
class ISmartProperty<void> {
public:
    virtual ~ISmartProperty() = default;
    virtual std::string ToString() const = 0;
    virtual Utilities::Instance UntypedValue() const = 0;
    // False, leaving the value as it was, for a value of another type.
    virtual bool SetUntypedValue(const Utilities::Instance& value) = 0;
    // Raised after each change of the value, with the property.
    virtual engine::Event<ISmartProperty<>&>& ValueChangedUntyped() = 0;
};

// An observable value of type T.
template <class T>
class ISmartProperty : public ISmartProperty<> {
public:
    virtual const T& Value() const = 0;
    virtual void SetValue(T value) = 0;
};

}  // namespace Palvorn
