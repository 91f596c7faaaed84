#pragma once
#include "engine/core/Component.h"

namespace tolvanne {

// The settings screen as the board's top panel opens it.
class ISettingsScreen : public engine::Component {
public:
    virtual void Show() const = 0;
    virtual void Hide() const = 0;
};

}  // namespace tolvanne
