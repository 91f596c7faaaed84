#pragma once
#include "services/utilities/Instance.h"

namespace Palvorn::Serialization {

// Called by the JSON reader once an object's fields are filled (with no sender).
class IDeserializationCallback {
public:
    virtual ~IDeserializationCallback() = default;
    virtual void OnDeserialization(const Utilities::Instance& sender) = 0;
};

}  // namespace Palvorn::Serialization
