#pragma once
#include <string>

#include "engine/core/Transform.h"
#include "framework/utilities/extensions/Ext.h"
#include "framework/utilities/pools/ObjectPool.h"
#include "shell/screens/LanguageMenuItemView.h"

namespace tolvanne {

// The language menu's rows: a lent row is shown at unit scale, a returned one hidden.
class LanguageMenuPool : public ObjectPool<LanguageMenuItemView> {
public:
    void DisablePoolItem(LanguageMenuItemView* item) override {
        item->transform()->setLocalScale(engine::Vector3::one());
        Ext::Hide(item->mainCanvasGroup.get());
    }
    void EnablePoolItem(LanguageMenuItemView* item) override {
        item->transform()->setLocalScale(engine::Vector3::one());
        Ext::Show(item->mainCanvasGroup.get());
    }
    std::string typeName() const override { return "LanguageMenuPool"; }
};

}  // namespace tolvanne
