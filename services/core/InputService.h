#pragma once
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "services/core/model/CoreService.h"
#include "services/core/roles/IInputService.h"

namespace Palvorn::Input {

class InputConfigNode;

// Gives the UI its event system: when "inputConfig" asks for it, an object "Event System" that
// routes the pointer to the UI.
class InputService : public CoreService, public virtual IInputService {
public:
    ~InputService() override;
    engine::GameObject* EventSystemObject() const { return eventSystem_.get(); }

protected:
    void InitializeService() override;
    void DeinitializeService() override;

private:
    std::shared_ptr<InputConfigNode> config_;
    engine::Ref<engine::GameObject> eventSystem_;
};

}  // namespace Palvorn::Input
