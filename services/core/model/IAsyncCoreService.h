#pragma once
#include "engine/core/Event.h"
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// A service whose initialisation and teardown finish later; it reports through these events.
class IAsyncCoreService : public virtual ICoreService {
public:
    virtual engine::Event<>& WillInitialize() = 0;
    virtual engine::Event<>& InitializationSucceeded() = 0;
    virtual engine::Event<>& InitializationFailed() = 0;
    virtual engine::Event<>& WillDeinitialize() = 0;
    virtual engine::Event<>& Deinitialized() = 0;
};

}  // namespace Palvorn
