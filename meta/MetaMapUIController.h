#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/MonoSingleton.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "engine/render/Sprite.h"
#include "framework/presentation/input/IGoBackCommand.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/utilities/InterfaceRef.h"
#include "meta/IMetaMapLayout.h"
#include "meta/IQuestViewModes.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
}  // namespace engine

namespace tolvanne {

class CanvasControllerProxy;
class CommandBufferControllerProxy;
class MetaMapAnimatablePanel;
class SFXProxy;

// The Home screen's two layouts: home mode (home panels, small bubbles, home badges) and quest
// mode (quest panels, large bubbles, no home badges), switched by the toggle button, the back
// key, a bubble tap, a completed map and the view. In quest mode it stands on the back stack.
class MetaMapUIController : public engine::MonoSingleton<MetaMapUIController>,
                            public IMetaMapLayout,
                            public ITutorialClient,
                            public IGoBackCommand {
public:
    // How long the toggle stays dead after a tap to continue, so that tap does not switch too.
    static constexpr float kToggleLockAfterTapSeconds = 0.25f;

    engine::Ref<engine::CanvasGroup> bottomPanel;
    engine::Ref<engine::CanvasGroup> topPanel;
    engine::Ref<CanvasControllerProxy> canvasController;
    InterfaceRef<IQuestViewModes> questProxy;
    std::vector<engine::Ref<MetaMapAnimatablePanel>> homeScreenPanels;
    std::vector<engine::Ref<MetaMapAnimatablePanel>> questScreenPanels;
    engine::Ref<engine::Button> toggleButton;
    engine::Ref<engine::Image> toggleButtonImage;
    engine::SpritePtr toggleButtonDefaultSprite;
    engine::SpritePtr toggleButtonPressedSprite;
    engine::Ref<SFXProxy> sfxProxy;
    engine::AudioClipPtr audioClip;
    engine::Ref<CommandBufferControllerProxy> commandBufferControllerProxy;

    // True in home mode (the home panels show), false while the quest panels show.
    bool homeVisible = true;
    // Raised after every toggle by the player.
    engine::Event<> onMetaScreenChanged;

    bool IsHomeVisible() const override { return homeVisible; }

    void ShowHome(bool isShowedForced);
    void ShowQuests(bool isShowedForced);
    void ToggleMetaScreen();
    void OnGoBackInputReceived() override { ShowHome(false); }
    void GetTutorialProcedures(ITutorialClient::Procedures& procedures) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "MetaMapUIController"; }

private:
    void OnTapToContinue();
    engine::Routine UnlockToggleLater();

    engine::Subscription toggleClicked_;
    engine::Subscription tapToContinue_;
    engine::Subscription mapCompleted_;
    engine::RoutineHandle unlockToggle_;
};

}  // namespace tolvanne
