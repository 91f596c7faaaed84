/*
 * Reads the input section when the service starts and, if the section asks for it, creates an
 * event system object that lives until the service is deinitialized or destroyed.
 */
#include "services/core/InputService.h"

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "services/core/Core.h"
#include "services/core/InputConfigNode.h"
#include "services/core/config/Config.h"

namespace Palvorn::Input {

InputService::~InputService() {
    if (engine::GameObject* object = eventSystem_.get()) engine::Object::Destroy(object);
}

void InputService::InitializeService() {
    const auto config = Core::Config();
    // Without a configuration the node's built-in defaults apply, so createEventSystem is true and
    // the object is still wanted.
    config_ = config ? config->GetDeserializedPropertyTree<InputConfigNode>(InputConfigNode::ConfigKey)
                     : std::make_shared<InputConfigNode>();
    if (!config_ || !config_->createEventSystem || !engine::Engine::Current()) return;
    engine::GameObject* object = engine::GameObject::Create("Event System");
    object->AddComponent<engine::EventSystem>();
    // The core outlives the game's scenes, and so does the UI's input.
    engine::DontDestroyOnLoad(object);
    eventSystem_ = object;
}

void InputService::DeinitializeService() {
    if (engine::GameObject* object = eventSystem_.get()) engine::Object::Destroy(object);
    // Clearing the reference keeps the destructor from destroying the same object a second time.
    eventSystem_.reset();
    config_.reset();
}

}  // namespace Palvorn::Input
