#pragma once

namespace engine {
class GameObject;
}

namespace tolvanne {

class ConnectionFailurePopup;

// The presentation pieces of the scenes: animation, sound, haptics, the back key and the exit
// popup.
class PresentationBuild {
public:
    // An animation controller with its proxy; every scene has one.
    static engine::GameObject* Animations(const char* name = "AnimationController");
    // The spinner of the connection popup, whose image is spinnerGraphic.
    static void ConnectionSpinner(ConnectionFailurePopup* popup, engine::GameObject* spinnerGraphic,
                                  engine::GameObject* animations);
    // Sound, haptics, back key and exit popup of the game scene; canvas is the game canvas.
    static void GameScene(engine::GameObject* canvas);
};

}  // namespace tolvanne
