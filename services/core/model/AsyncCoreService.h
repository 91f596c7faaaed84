#pragma once
#include <functional>

#include "services/core/model/IAsyncCoreService.h"

namespace Palvorn {

// Base of services whose initialisation and teardown report back later.
class AsyncCoreService : public virtual IAsyncCoreService {
public:
    engine::Event<>& WillInitialize() override { return willInitialize_; }
    engine::Event<>& InitializationSucceeded() override { return initializationSucceeded_; }
    engine::Event<>& InitializationFailed() override { return initializationFailed_; }
    engine::Event<>& WillDeinitialize() override { return willDeinitialize_; }
    engine::Event<>& Deinitialized() override { return deinitialized_; }

    bool IsInitialized() const override { return isInitialized_; }
    void Initialize() final;
    // Raises Deinitialized also when it was not initialised, so a waiting core goes on.
    void Deinitialize() final;

protected:
    virtual void Initialize(std::function<void(bool)> callback) = 0;
    virtual void Deinitialize(std::function<void()> callback) = 0;

private:
    bool isInitialized_ = false;
    engine::Event<> willInitialize_;
    engine::Event<> initializationSucceeded_;
    engine::Event<> initializationFailed_;
    engine::Event<> willDeinitialize_;
    engine::Event<> deinitialized_;
};

using AsyncCoreModule [[deprecated("use AsyncCoreService")]] = AsyncCoreService;

}  // namespace Palvorn
