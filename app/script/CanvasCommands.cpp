#include "app/script/CanvasCommands.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/CustomButton.h"
#include "shell/CanvasController.h"
#include "shell/screens/CanvasControllerProxy.h"

namespace tolvanne::host {

namespace {

CustomButton* Named(CanvasController& canvas, const ScriptCommand& c) {
    if (c.text == "to-meta") return canvas.toMetaButton.get();
    if (c.text == "play") return canvas.toBoardButton.get();
    if (c.text == "tab") {
        const auto index = static_cast<std::size_t>(c.number);
        return index < canvas.uiButtons.size() ? canvas.uiButtons[index].get() : nullptr;
    }
    if (c.text == "to-meta-top" && canvas.topToMetaPanelCanvasGroup)
        return canvas.topToMetaPanelCanvasGroup->gameObject()->GetComponent<CustomButton>();
    return nullptr;
}

}  // namespace

std::optional<engine::Vector2> ButtonCentre(const CustomButton* button) {
    const auto* rect = button ? engine::RectTransform::From(button->transform()) : nullptr;
    if (!rect) return std::nullopt;
    const auto corners = rect->GetWorldCorners();
    return engine::Vector2{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

std::optional<engine::Vector2> CanvasButtonPoint(const ScriptCommand& c, std::string& problem) {
    CanvasController* canvas = CanvasController::Instance();
    if (!canvas) {
        problem = "there is no game canvas (the game scene is not loaded)";
        return std::nullopt;
    }
    const auto point = ButtonCentre(Named(*canvas, c));
    if (!point) problem = "the canvas has no button " + c.text;
    return point;
}

std::string RunCanvasCommand(const ScriptCommand& c) {
    CanvasController* canvas = CanvasController::Instance();
    if (!canvas) return "there is no game canvas (the game scene is not loaded)";
    if (c.text == "procedure") {
        ITutorialClient::Procedures procedures;
        canvas->GetTutorialProcedures(procedures);
        const auto it = procedures.find(c.value);
        if (it == procedures.end()) return "the canvas offers no procedure " + c.value;
        it->second();
        return {};
    }
    auto* proxy = canvas->GetComponent<CanvasControllerProxy>();
    if (!proxy) return "the game canvas has no proxy";
    if (c.text == "request")
        proxy->RequestTransition();
    else
        proxy->RequestTransitionAdventure();
    return {};
}

}  // namespace tolvanne::host
