#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// Opens a fixed address with the platform's browser or store handler; bound to a button.
class URLOpener : public engine::Component {
public:
    std::string URL;  // editor field

    void Open();
    std::string typeName() const override { return "URLOpener"; }
};

}  // namespace tolvanne
