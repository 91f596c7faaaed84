#pragma once
#include <memory>
#include <utility>

#include "services/assets/AssetRequest.h"
#include "services/base/AtomicEvent.h"

namespace Palvorn::Assets {

// What a bundle and a texture request share: the loaded value and the two events, raised with the
// request seen through its own interface. Progress itself is the plain request's.
template <class Interface, class Value>
class TypedAssetRequest : public AssetRequest, public Interface {
public:
    using Handler = typename Interface::Handler;

    EventToken AddProgressUpdated(Handler handler) override {
        return progressUpdated_.Add(std::move(handler));
    }
    void RemoveProgressUpdated(EventToken token) override { progressUpdated_.Remove(token); }
    EventToken AddFinished(Handler handler) override { return finished_.Add(std::move(handler)); }
    void RemoveFinished(EventToken token) override { finished_.Remove(token); }

    // Stores the value and raises ProgressUpdated.
    void SetProgress(float value) override {
        AssetRequest::SetProgress(value);
        progressUpdated_.Invoke(Self());
    }

protected:
    void RaiseFinished() override { finished_.Invoke(Self()); }

    std::shared_ptr<Value> value_;

private:
    std::shared_ptr<Interface> Self() { return std::dynamic_pointer_cast<Interface>(shared_from_this()); }

    AtomicEvent<const std::shared_ptr<Interface>&> progressUpdated_;
    AtomicEvent<const std::shared_ptr<Interface>&> finished_;
};

}  // namespace Palvorn::Assets
