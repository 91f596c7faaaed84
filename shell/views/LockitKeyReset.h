#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace tolvanne {

// Remembers the localization key a label was built with, before a translation replaces it.
class LockitKeyReset : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    std::string str;  // the key
    bool initialised = false;

    // Once: takes the label on this object and keeps its current text as the key.
    void Initialise();
    // Puts the key back into the label, initialising first when that has not happened yet.
    void ResetKey();

    std::string typeName() const override { return "LockitKeyReset"; }
};

}  // namespace tolvanne
