#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Event.h"
#include "engine/text/NumberFormat.h"
#include "services/properties/ISmartProperty.h"
#include "services/utilities/TypeOf.h"

namespace Palvorn {

namespace smart_property_detail {
void ToString() = delete;  // keeps the lookup below to the value's own namespace

template <class T>
concept FreeToString = requires(const T& v) {
    { ToString(v) } -> std::convertible_to<std::string>;
};

// The value's own text: an enumeration by its member name (its free ToString, else the name the
// type registry knows, else its number), a number in the current culture.
template <class T>
std::string ValueText(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (FreeToString<T>) {
            return ToString(value);
        } else {
            const auto number = static_cast<std::int64_t>(value);
            if (const Utilities::Type* type = Utilities::TypeOf<T>())
                for (const auto& member : type->GetEnumMembers())
                    if (member.value == number) return member.name;
            return std::to_string(number);
        }
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        std::string out;
        engine::text::AppendNumber(out, value);
        return out;
    } else {
        static_assert(std::is_integral_v<T>, "a property's value is a text, a bool, an enum or a number");
        return std::to_string(value);
    }
}
}  // namespace smart_property_detail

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

    std::string ToString() const override { return smart_property_detail::ValueText(storedValue_); }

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
