/*
 * Fills a chooser's tile with its picture and marks it as framed or blocked. Once InitBlocked has
 * run, SetFrame leaves the frame alone, as no method here clears the flag.
 */
#include "shell/views/BGObjectScript.h"

#include <utility>

namespace tolvanne {

void BGObjectScript::Init(engine::SpritePtr sprite, int chosenIndex, engine::Component* owner) {
    BCS = owner;
    chosen = chosenIndex;
    if (engine::Image* image = img.get()) image->setSprite(std::move(sprite));
}

void BGObjectScript::InitBlocked() {
    blocked = true;
    if (engine::GameObject* cover = blockedImg.get()) cover->SetActive(true);
}

void BGObjectScript::SetFrame(bool frame) {
    if (blocked) return;
    if (engine::Image* image = frameImg.get()) image->setColor(frame ? chosenColor : unChosenColor);
}

}  // namespace tolvanne
