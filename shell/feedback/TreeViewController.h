#pragma once
#include <array>
#include <string>

#include "board/panels/TreeViewPopupType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

class FlashSaleProxy;
class GameplayConfigurableSettings;
class TreeViewPopup;

// Holds the two item-tree popups and opens them; an open popup follows the flash sale's offer.
// One at a time: a new controller destroys the earlier one's object.
class TreeViewController : public engine::Component {
public:
    using PopupType = TreeViewPopupType;

    // ---- Editor fields ----
    std::array<engine::Ref<TreeViewPopup>, 2> treeViewPopups;  // by PopupType
    engine::Ref<GameplayConfigurableSettings> settings;        // the item trees, for the collection too
    engine::Ref<FlashSaleProxy> flashSaleProxy;

    static TreeViewController* instance() { return instance_.get(); }

    // BelowShop opens with the flash sale's offered items, AboveShop without; another value, or no
    // controller, opens nothing.
    static void Initialize(Vector2i itemDefinition, PopupType popupType);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "TreeViewController"; }

private:
    static inline engine::Ref<TreeViewController> instance_;
    engine::ListenerToken offerListener_;
    engine::Ref<FlashSaleProxy> subscribed_;
};

}  // namespace tolvanne
