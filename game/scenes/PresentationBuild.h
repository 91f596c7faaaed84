#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "framework/presentation/animation/AnimationData.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace tolvanne {

class AnimationProxy;
class ConnectionFailurePopup;
class CustomButton;
class SFXProxy;

// The presentation pieces of the scenes: animation, sound, haptics, the back key and the exit
// popup.
class PresentationBuild {
public:
    // An animation controller with its proxy; every scene has one.
    static engine::GameObject* Animations(const char* name = "AnimationController");
    // The spinner of the connection popup, whose image is spinnerGraphic.
    static void ConnectionSpinner(ConnectionFailurePopup* popup, engine::GameObject* spinnerGraphic,
                                  engine::GameObject* animations);
    // Sound, haptics, back key and exit popup of the game scene; canvas is the game canvas. The
    // scene's animation entry point comes back.
    static AnimationProxy* GameScene(engine::GameObject* canvas);

    // Shared by the scenes' popups: the translation of a term (english without one), a window's
    // scale-and-fade in or out, and a coloured button with a label and the click sound.
    static std::string Text(const std::string& term, const char* english);
    // The label keeps showing the term in the current language (LocalizedLabel); returns it.
    static engine::Text* Keyed(engine::Text* label, const std::string& term, const char* english);
    // The same for the label under root (itself included) that shows the term's text now, for
    // helpers that build the label inside a button or an option; a warning when there is none.
    static void Keyed(engine::GameObject* root, const std::string& term, const char* english);
    static AnimationData PopupAnimation(engine::Transform* window, engine::CanvasGroup* group, bool show,
                                        float seconds);
    static CustomButton* PopupButton(engine::GameObject* parent, const char* name, engine::Vector2 min,
                                     engine::Vector2 max, engine::Color color, const std::string& label,
                                     SFXProxy* sfx);
};

}  // namespace tolvanne
