#include "framework/ui/ScrollbarFixedHandleExtension.h"

namespace tolvanne {

void ScrollbarFixedHandleExtension::SetFixedSize() {
    if (!isHandleFixedSize) return;
    if (engine::Scrollbar* s = scrollbar.get()) s->setSize(handleFixedSize);
}

void ScrollbarFixedHandleExtension::Start() {
    SetFixedSize();
    if (engine::Scrollbar* s = scrollbar.get()) {
        s->onValueChanged.Add(this, &ScrollbarFixedHandleExtension::OnValueChanged);
        joined_ = true;
    }
}

void ScrollbarFixedHandleExtension::OnDestroy() {
    if (!joined_) return;
    if (engine::Scrollbar* s = scrollbar.get())
        s->onValueChanged.Remove(this, &ScrollbarFixedHandleExtension::OnValueChanged);
    joined_ = false;
}

}  // namespace tolvanne
