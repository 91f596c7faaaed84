#pragma once
#include <functional>

namespace Palvorn {

// Receives configuration patches from a remote source and applies them.
class IRemoteConfigHandler {
public:
    virtual ~IRemoteConfigHandler() = default;
    // Whether the core may wait for the first download before discovering its services.
    virtual bool IsAwaitable() const = 0;
    virtual void Initialize(std::function<void()> configDownloadedCallback) = 0;
    virtual void Deinitialize(std::function<void()> callback) = 0;
};

}  // namespace Palvorn
