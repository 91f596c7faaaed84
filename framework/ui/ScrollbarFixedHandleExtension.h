#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/ui/Scrollbar.h"

namespace tolvanne {

// Keeps a scrollbar's handle at a fixed size whatever the scroll view sets.
class ScrollbarFixedHandleExtension : public engine::Component {
public:
    engine::Ref<engine::Scrollbar> scrollbar;
    bool isHandleFixedSize = false;
    float handleFixedSize = 0.5f;

    void SetFixedSize();
    void Start() override;
    void LateUpdate() override { SetFixedSize(); }
    void OnDestroy() override;
    std::string typeName() const override { return "ScrollbarFixedHandleExtension"; }

private:
    void OnValueChanged(float) { SetFixedSize(); }
    engine::Subscription valueChanged_;
};

}  // namespace tolvanne
