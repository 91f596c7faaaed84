#pragma once
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Event.h"
#include "services/properties/ISmartProperty.h"

namespace Palvorn {

// An observable value. Setting a different value raises ValueChanged(new), then
// ValueChangedFrom(new, old), then SmartPropertyValueChanged(this); an equal value raises nothing.
// Update and SendUpdateEvent split the two steps, so a patch can change every value first and
// tell listeners afterwards.
template <class T>
class SmartProperty : public ISmartProperty<T> {
public:
    SmartProperty() = default;
    explicit SmartProperty(T value) : storedValue_(std::move(value)) {}
    SmartProperty(const SmartProperty&) = delete;
    SmartProperty& operator=(const SmartProperty&) = delete;
    ~SmartProperty() override = default;

    std::string ToString() const override {
        if constexpr (std::is_same_v<T, std::string>)
            return storedValue_;
        else if constexpr (std::is_same_v<T, bool>)
            return storedValue_ ? "True" : "False";
        else
            return std::to_string(storedValue_);
    }

    Utilities::Instance UntypedValue() const override { return Utilities::Instance::Box<T>(storedValue_); }
    bool SetUntypedValue(const Utilities::Instance& value) override {
        const T* typed = value.As<T>();
        if (!typed) return false;
        SetValue(*typed);
        return true;
    }

    const T& Value() const override { return storedValue_; }
    void SetValue(T value) override {
        if (storedValue_ == value) return;
        T old = std::exchange(storedValue_, std::move(value));
        SendUpdateEvent(old);
    }
    operator const T&() const { return storedValue_; }  // NOLINT: a property reads as its value
    // An absent property reads as T's default.
    static T ValueOf(const SmartProperty* property) { return property ? property->storedValue_ : T{}; }

    // Stores a differing value without telling anyone; true when it changed.
    bool Update(T value) {
        if (storedValue_ == value) return false;
        storedValue_ = std::move(value);
        return true;
    }
    void SendUpdateEvent(const T& oldValue) {
        ValueChange();
        // Listeners get copies: one of them may set the value again.
        const T current = storedValue_;
        const T old = oldValue;
        ValueChanged.Invoke(current);
        ValueChangedFrom.Invoke(current, old);
        SmartPropertyValueChanged.Invoke(*this);
    }

    engine::Event<ISmartProperty<>&>& ValueChangedUntyped() override { return SmartPropertyValueChanged; }

    engine::Event<const T&> ValueChanged;
    engine::Event<const T&, const T&> ValueChangedFrom;
    engine::Event<ISmartProperty<>&> SmartPropertyValueChanged;

protected:
    // Runs before the change events go out.
    virtual void ValueChange() {}

private:
    T storedValue_{};
};

}  // namespace Palvorn
