/*
 * Builds the pool of order cards and the controller that animates their items, each on a new
 * object of its own under an optional parent. The pool gets the card template, a root that carries
 * just a TaskView.
 */
#include "game/TaskCardBuild.h"

#include "engine/core/GameObject.h"
#include "shell/orders/TaskItemsAnimationController.h"
#include "shell/orders/TaskViewPool.h"

namespace tolvanne {

engine::Template TaskCardBuild::CardTemplate() {
    return {"TaskView", [](engine::GameObject& root) { root.AddComponent<TaskView>(); }};
}

TaskViewPool* TaskCardBuild::CardPool(engine::GameObject* parent, engine::Transform* poolParent) {
    auto* go = engine::GameObject::Create("TaskViewPool", parent ? parent->transform() : nullptr);
    auto* pool = go->AddComponent<TaskViewPool>();
    pool->itemTemplate = CardTemplate();
    // Without a separate parent, the pool's own object serves as the pool parent.
    pool->poolParent = poolParent ? poolParent : go->transform();
    return pool;
}

TaskItemsAnimationController* TaskCardBuild::ItemsAnimation(engine::GameObject* parent) {
    auto* go = engine::GameObject::Create("TaskItemsAnimation", parent ? parent->transform() : nullptr);
    auto* controller = go->AddComponent<TaskItemsAnimationController>();
    controller->poolParent = go->transform();
    return controller;
}

}  // namespace tolvanne
