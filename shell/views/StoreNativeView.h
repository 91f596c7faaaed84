#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// The in-app store page of another platform; on this one the request does nothing.
class StoreNativeView : public engine::Component {
public:
    static void ShowAppInStore(const std::string& /*appId*/) {}

    std::string typeName() const override { return "StoreNativeView"; }
};

}  // namespace tolvanne
