#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "framework/utilities/pools/ObjectPool.h"
#include "meta/MetaMapCharacter.h"

namespace tolvanne {

// The map's characters: a lent one is switched on, a returned one off.
class MetaMapCharacterPooler : public ObjectPool<MetaMapCharacter> {
public:
    void DisablePoolItem(MetaMapCharacter* item) override { item->gameObject()->SetActive(false); }
    void EnablePoolItem(MetaMapCharacter* item) override { item->gameObject()->SetActive(true); }
    std::string typeName() const override { return "MetaMapCharacterPooler"; }
};

}  // namespace tolvanne
