/*
 * Writes the configured handle size at Start, on each value change and in every LateUpdate, so a
 * size set elsewhere is soon replaced. With the flag off the scrollbar's size is left alone.
 */
#include "framework/ui/ScrollbarFixedHandleExtension.h"

namespace tolvanne {

void ScrollbarFixedHandleExtension::SetFixedSize() {
    if (!isHandleFixedSize) return;
    if (engine::Scrollbar* s = scrollbar.get()) s->setSize(handleFixedSize);
}

void ScrollbarFixedHandleExtension::Start() {
    SetFixedSize();
    if (engine::Scrollbar* s = scrollbar.get())
        valueChanged_ = s->onValueChanged.Subscribe(this, &ScrollbarFixedHandleExtension::OnValueChanged);
}

void ScrollbarFixedHandleExtension::OnDestroy() {
    valueChanged_.Release();
}

}  // namespace tolvanne
