#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

// A component that takes messages the platform sends to its object by name.
class NativeMessageReceiver : public Component {
public:
    // True when the component has that method.
    virtual bool ReceiveNativeMessage(const std::string& methodName, const std::string& argument) = 0;
};

}  // namespace engine
