#pragma once
#include <functional>
#include <memory>

#include "services/core/model/AsyncCoreService.h"
#include "services/core/roles/IActivityService.h"

namespace Palvorn {

class ActivityConfigNode;

// Works with the state, UI and plugins roles; none of them exists in this system, so starting it
// reads its section and reports success.
class ActivityService : public AsyncCoreService, public virtual IActivityService {
public:
    const std::shared_ptr<ActivityConfigNode>& Config() const { return config_; }

protected:
    void Initialize(std::function<void(bool)> callback) override;
    void Deinitialize(std::function<void()> callback) override;

private:
    std::shared_ptr<ActivityConfigNode> config_;
};

}  // namespace Palvorn
