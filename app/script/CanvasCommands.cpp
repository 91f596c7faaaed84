/*
 * Turns the script's canvas lines into taps on main-canvas buttons or into direct calls on the
 * canvas. The parsers store words in the text, value and number fields of a ScriptCommand and the
 * run handlers compare those same words, so both sides must change together. A press finds its
 * button when it runs, reduces it to a screen point and feeds the pointer there over two frames. A
 * procedure or request acts on the objects directly. A step that can't go on returns or fills in a
 * text with the reason, which its caller reports.
 */
#include "app/script/CanvasCommands.h"

#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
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
        // A negative number would wrap to a huge index in this cast, so the one bound check covers
        // both ends.
        const auto index = static_cast<std::size_t>(c.number);
        return index < canvas.uiButtons.size() ? canvas.uiButtons[index].get() : nullptr;
    }
    // The button is a component on the panel's own object, so the panel must exist before it can
    // be asked for; without it the lookup ends in null like an unknown name.
    if (c.text == "to-meta-top" && canvas.topToMetaPanelCanvasGroup)
        return canvas.topToMetaPanelCanvasGroup->gameObject()->GetComponent<CustomButton>();
    return nullptr;
}

}  // namespace

std::optional<engine::Vector2> ButtonCentre(const CustomButton* button) {
    const auto* rect = button ? engine::RectTransform::From(button->transform()) : nullptr;
    if (!rect) return std::nullopt;
    // Corners 0 and 2 lie on a diagonal, so their midpoint is the centre: x values of 100 and 300
    // give 200.
    const auto corners = rect->GetWorldCorners();
    return engine::Vector2{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

std::optional<engine::Vector2> CanvasButtonPoint(const ScriptCommand& c, std::string& problem) {
    CanvasController* canvas = CanvasController::Instance();
    if (!canvas) {
        problem = "there is no game canvas (the game scene is not loaded)";
        return std::nullopt;
    }
    // ButtonCentre passes a null button through, so a missing button and one without a rectangle
    // end in the same problem text.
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
        // The canvas fills the map afresh for each command, and the name must match a key exactly,
        // case included.
        const auto it = procedures.find(c.value);
        if (it == procedures.end()) return "the canvas offers no procedure " + c.value;
        it->second();
        return {};
    }
    auto* proxy = canvas->GetComponent<CanvasControllerProxy>();
    if (!proxy) return "the game canvas has no proxy";
    // The parser lets through just request and request-adventure besides procedure, which has
    // returned by now, so the else branch stands for request-adventure.
    if (c.text == "request")
        proxy->RequestTransition();
    else
        proxy->RequestTransitionAdventure();
    return {};
}

namespace {

constexpr const char* kCanvasUsage =
    "expected canvas press to-meta|to-meta-top|play|tab SCREEN, canvas procedure NAME, canvas request or "
    "canvas request-adventure";

// canvas press to-meta|to-meta-top|play; canvas press tab SCREEN (a meta screen's name or number).
bool ParsePress(const ScriptLine& in, ScriptCommand& c) {
    // The position in this list is the tab number that Named uses as an index into uiButtons, so
    // Home is 2 and the order must match the canvas's buttons.
    static const char* const screens[] = {"Collection", "PetMission", "Home", "Tamagotchi", "Shop"};
    const auto& w = in.words();
    if (w.size() == 3 && (w[2] == "to-meta" || w[2] == "to-meta-top" || w[2] == "play")) {
        c.text = w[2];
        return true;
    }
    if (w.size() == 4 && w[2] == "tab") {
        c.text = "tab";
        // Tab 0 is a real screen, so -1 marks that no name has matched yet.
        c.number = -1;
        for (long long i = 0; i < 5; ++i)
            if (w[3] == screens[i]) c.number = i;
        long long n = 0;
        // A number is tried once the names have failed, and is stored only when in range: 3
        // selects Tamagotchi, while 5 leaves -1 and fails below.
        if (c.number < 0 && ScriptLine::ToInt(w[3], n) && n >= 0 && n < 5) c.number = n;
        if (c.number >= 0) return true;
        in.Fail("expected a meta screen: Collection, PetMission, Home, Tamagotchi, Shop or 0 to 4");
        return false;
    }
    in.Fail(kCanvasUsage);
    return false;
}

// canvas procedure NAME; canvas request; canvas request-adventure.
bool ParseCanvas(const ScriptLine& in, ScriptCommand& c) {
    const auto& w = in.words();
    const std::string action = w.size() >= 2 ? w[1] : "";
    if (action == "procedure" && w.size() == 3) {
        c.text = action;
        c.value = w[2];
        return true;
    }
    if ((action == "request" || action == "request-adventure") && w.size() == 2) {
        c.text = action;
        return true;
    }
    in.Fail(kCanvasUsage);
    return false;
}

}  // namespace

void RegisterCanvasCommands(ScriptRegistry& registry) {
    registry.Add(
        {"canvas press",
         {R"md(| `canvas press to-meta\|to-meta-top\|play` | taps the centre of the main canvas's button: the board's bottom or top to-meta button (a covered switch to the meta side that opens on Home) or the meta side's play button (a covered switch to the board); two frames |)md",
          R"md(| `canvas press tab SCREEN` | taps the tab of a meta screen (`Collection`, `PetMission`, `Home`, `Tamagotchi`, `Shop` or 0 to 4): Collection, Home and Shop select their page (scroll, highlight, back command), PetMission and Tamagotchi raise the coming-soon floating text at the tab; two frames |)md"},
         ParsePress,
         [](ScriptHost& host, const ScriptCommand& c) {
             std::string problem;
             // The point is worked out when the command runs, not when the line is parsed, so it
             // follows the button's current place.
             const auto point = CanvasButtonPoint(c, problem);
             return TapAtOrReport(host, c, point, problem);
         },
         nullptr});
    registry.Add(
        {"canvas",
         {R"md(| `canvas procedure NAME` | runs one of the canvas's tutorial procedures (`TopPanelLock`, `TransitionLock`, `ForceTransitionToMeta`, `BottomPanelLockAllExceptPetButton`, `TransitToShop`, ...); an unknown name stops the script; one frame |)md",
          R"md(| `canvas request\|request-adventure` | `CanvasControllerProxy.RequestTransition` / `RequestTransitionAdventure` (a started switch of the second kind ends on the PetMission screen); one frame |)md"},
         ParseCanvas,
         [](ScriptHost& host, const ScriptCommand& c) { return host.FrameUnless(c, RunCanvasCommand(c)); },
         nullptr});
}

void TapAt(ScriptHost& host, engine::Vector2 point) {
    // The press and the release each get a frame of their own, which is what makes a tap two
    // frames long.
    engine::Input::FeedPointerDown(point);
    host.Frame();
    engine::Input::FeedPointerUp(point);
    host.Frame();
}

bool TapAtOrReport(ScriptHost& host, const ScriptCommand& c, const std::optional<engine::Vector2>& point,
                   const std::string& problem) {
    // Without a point neither pointer input nor a frame happens, so the game stays as it was.
    if (!point) {
        ScriptHost::Report(c, problem);
        return false;
    }
    TapAt(host, *point);
    return true;
}

}  // namespace tolvanne::host
