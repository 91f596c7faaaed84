/*
 * Writes the backend player id into a text once at start; later changes are not followed.
 */
#include "framework/startup/PlayerIDGetter.h"

#include "engine/ui/Text.h"
#include "framework/save/PlayfabManager.h"

namespace tolvanne {

void PlayerIDGetter::Start() {
    if (playerIDText) playerIDText->setText("Player ID: \n" + PlayfabManager::PlayfabPlayerId);
}

}  // namespace tolvanne
