#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tolvanne {

// Full-screen overlay telling the player that the connection failed. Its own object is the
// overlay; it has no buttons and goes away when a caller hides it after a success.
class ConnectionFailurePopup : public engine::Component {
public:
    static engine::Ref<ConnectionFailurePopup> instance;
    static bool visible;

    // Both do nothing when no popup is in the scene.
    static void Show();
    static void Hide();

    void Awake() override;
};

}  // namespace tolvanne
