#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/MonoSingleton.h"

namespace tolvanne {

// Reads the device's back key (Escape) once per frame.
class OsInputController : public engine::MonoSingleton<OsInputController> {
public:
    engine::Event<> OnGoBackInputReceived;

    void Update() override;
    std::string typeName() const override { return "OsInputController"; }
};

}  // namespace tolvanne
