#pragma once
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// Base of services that initialise and tear down synchronously.
class CoreService : public virtual ICoreService {
public:
    bool IsInitialized() const override { return isInitialized_; }
    // Warns instead of running twice; the work itself is InitializeService.
    void Initialize() final;
    void Deinitialize() final;

protected:
    virtual void InitializeService() = 0;
    virtual void DeinitializeService() = 0;

private:
    bool isInitialized_ = false;
};

// Older name of the base, kept for declarations that still use it.
using CoreModule [[deprecated("use CoreService")]] = CoreService;

}  // namespace Palvorn
