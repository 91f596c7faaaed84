#pragma once
#include <string>

#include "board/panels/StorageItemView.h"
#include "engine/core/Transform.h"
#include "framework/utilities/extensions/Ext.h"
#include "framework/utilities/pools/ObjectPool.h"

namespace tolvanne {

// The storage popup's slot views: a lent view is shown at unit scale, a returned one hidden.
class StoragePool : public ObjectPool<StorageItemView> {
public:
    void EnablePoolItem(StorageItemView* item) override {
        item->transform()->setLocalScale(engine::Vector3::one());
        Ext::Show(item->mainCanvasGroup.get());
    }
    void DisablePoolItem(StorageItemView* item) override {
        item->transform()->setLocalScale(engine::Vector3::one());
        Ext::Hide(item->mainCanvasGroup.get());
    }
    std::string typeName() const override { return "StoragePool"; }
};

}  // namespace tolvanne
