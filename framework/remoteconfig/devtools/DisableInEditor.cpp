/*
 * Removes the object at Awake when running in the editor, by destruction or by deactivation as the
 * flag says.
 */
#include "framework/remoteconfig/devtools/DisableInEditor.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace tolvanne {

void DisableInEditor::Awake() {
    if (!(engine::Application::isEditor())) return;
    if (_hardDisableVelDestroy)
        engine::Object::Destroy(gameObject());
    else
        gameObject()->SetActive(false);
}

}  // namespace tolvanne
