/*
 * Keeps a label's text as its key and writes it back on request. The search for the label runs
 * once, even if it finds none.
 */
#include "shell/views/LockitKeyReset.h"

#include "engine/core/GameObject.h"

namespace tolvanne {

void LockitKeyReset::Initialise() {
    if (initialised) return;
    text = GetComponent<engine::Text>();
    if (const engine::Text* label = text.get()) str = label->text();
    initialised = true;
}

void LockitKeyReset::ResetKey() {
    Initialise();
    if (engine::Text* label = text.get()) label->setText(str);
}

}  // namespace tolvanne
