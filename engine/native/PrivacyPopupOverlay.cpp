/*
 * Builds the popup's canvas in code from the texts PrivacyPopupClass holds, and passes the
 * player's actions back to that class. The buttons and the back key call its static methods, which
 * own the shown state; this component keeps only a reference to the cancel label. The texts must
 * therefore be stored before Create is called, and PrivacyPopupClass destroys the overlay when the
 * popup closes.
 */
#include "engine/native/PrivacyPopupOverlay.h"

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/native/PrivacyPopupClass.h"
#include "engine/platform/Input.h"
#include "engine/render/Font.h"
#include "engine/text/Bidi.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNode.h"

namespace engine {
namespace {

// The popup's font draws every language the publisher translates: DejaVu Sans, with the CJK font
// for what it lacks.
FontPtr PopupFont() {
    // Built once, for the first label, and shared by later ones. If DejaVu Sans cannot be loaded,
    // the default font is used and no CJK fallback is added here.
    static const FontPtr font = [] {
        FontPtr f = Font::LoadSeparate("DejaVuSans");
        if (!f) return Font::Default();
        if (auto cjk = Font::LoadSeparate("DroidSansFallbackFull")) f->fallbacks.push_back(std::move(cjk));
        return f;
    }();
    return font;
}

// Right-to-left texts are drawn in display order, as a native text view lays them out.
std::string ForDisplay(const std::string& text) {
    // Text without right-to-left characters is returned unchanged, so the Bidi object is built
    // only when a text first needs it.
    if (!text::Bidi::HasRightToLeft(text)) return text;
    static const text::Bidi bidi;
    return bidi.LogicalToVisual(text);
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, int size, Vector2 min,
            Vector2 max, Color color = Color(0.1f, 0.1f, 0.1f, 1)) {
    auto* label = CreateUiNode(parent, name, min, max)->AddComponent<Text>();
    label->setFont(PopupFont());
    label->setFontSize(size);
    label->setColor(color);
    label->setAlignment(TextAnchor::MiddleCenter);
    label->setText(ForDisplay(text));
    return label;
}

void AddButton(GameObject* parent, const std::string& name, const std::string& text, Vector2 min, Vector2 max,
               Color color, std::function<void()> onClick) {
    GameObject* go = CreateUiNode(parent, name, min, max);
    auto* image = go->AddComponent<Image>();
    image->setColor(color);
    auto* button = go->AddComponent<Button>();
    button->onClick.Add(std::move(onClick));
    Label(go, "Label", text, 44, {0, 0}, {1, 1}, Color(1, 1, 1, 1));
}

}  // namespace

PrivacyPopupOverlay* PrivacyPopupOverlay::Create() {
    if (!Engine::Current()) return nullptr;
    const auto& t = PrivacyPopupClass::Shown();
    GameObject* root = GameObject::Create(ObjectName);
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->setRenderMode(RenderMode::ScreenSpaceOverlay);
    canvas->setSortingOrder(32000);  // above every canvas of the game
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->setUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // The font sizes below, such as 64 for the title, are meant for this 1080 by 1920 reference
    // and scale with the screen.
    scaler->setReferenceResolution({1080, 1920});
    scaler->setMatchWidthOrHeight(0.5f);
    DontDestroyOnLoad(root);
    // The shade catches every touch that misses the card.
    CreateUiNode(root, "Shade", {0, 0}, {1, 1})->AddComponent<Image>()->setColor(Color(0, 0, 0, 0.6f));
    GameObject* card = CreateUiNode(root, "Card", {0.06f, 0.2f}, {0.94f, 0.8f});
    card->AddComponent<Image>()->setColor(Color(1, 1, 1, 1));
    Label(card, "Title", t.title, 64, {0.05f, 0.82f}, {0.95f, 0.97f});
    Label(card, "Description", t.description, 44, {0.05f, 0.5f}, {0.95f, 0.8f});
    AddButton(card, "TermsOfService", t.termsOfServiceLabel, {0.05f, 0.36f}, {0.48f, 0.47f},
              Color(0.2f, 0.4f, 0.8f, 1), [] { PrivacyPopupClass::OpenTermsOfService(); });
    AddButton(card, "PrivacyPolicy", t.privacyPolicyLabel, {0.52f, 0.36f}, {0.95f, 0.47f},
              Color(0.2f, 0.4f, 0.8f, 1), [] { PrivacyPopupClass::OpenPrivacyPolicy(); });
    // The callbacks capture nothing, so they hold no pointer to the overlay, which Accept destroys
    // during the click on its own button.
    AddButton(card, "Accept", t.acknowledgeLabel, {0.15f, 0.06f}, {0.85f, 0.2f}, Color(0.15f, 0.6f, 0.3f, 1),
              [] { PrivacyPopupClass::Accept(); });
    auto* overlay = root->AddComponent<PrivacyPopupOverlay>();
    // Spans 0.22 to 0.34, in the gap between the accept button, which ends at 0.2, and the two
    // link buttons, which start at 0.36, so it covers neither when shown.
    Text* cancel = Label(card, "CancelMessage", t.cancelMessage, 38, {0.05f, 0.22f}, {0.95f, 0.34f},
                         Color(0.8f, 0.1f, 0.1f, 1));
    cancel->gameObject()->SetActive(false);
    overlay->cancel_ = cancel;
    return overlay;
}

void PrivacyPopupOverlay::ShowCancelMessage() {
    if (Text* cancel = cancel_.get()) cancel->gameObject()->SetActive(true);
}

void PrivacyPopupOverlay::Update() {
    // Goes through Back rather than straight to ShowCancelMessage, so that CancelMessageShown
    // turns true as well; Back then calls ShowCancelMessage on the overlay.
    if (Input::GetKeyDown(KeyCode::Escape)) PrivacyPopupClass::Back();
}

}  // namespace engine
