/*
 * Runs a keyboard edit from focus to its end. A click or ActivateInputField starts it, Update
 * polls the keys each frame and builds the next text, and Set applies the limit, refreshes the
 * label and raises onValueChanged. Return, Escape, a deselect or disabling ends it, and focused_
 * decides whether there is an edit left to end.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
// The character a key types on a US layout; 0 for keys that type none.
char KeyChar(KeyCode k, bool shift) {
    const int i = static_cast<int>(k);
    if (k >= KeyCode::A && k <= KeyCode::Z) {
        const char c = static_cast<char>('a' + (i - static_cast<int>(KeyCode::A)));
        return shift ? static_cast<char>(std::toupper(c)) : c;
    }
    if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9) {
        // Indexed by digit, so the order matters: Shift+2 gives d = 2 and '@'.
        static constexpr char shifted[] = ")!@#$%^&*(";
        const int d = i - static_cast<int>(KeyCode::Alpha0);
        return shift ? shifted[d] : static_cast<char>('0' + d);
    }
    switch (k) {
        case KeyCode::Space:
            return ' ';
        case KeyCode::Semicolon:
            return shift ? ':' : ';';
        case KeyCode::Comma:
            return shift ? '<' : ',';
        case KeyCode::Period:
            return shift ? '>' : '.';
        case KeyCode::Slash:
            return shift ? '?' : '/';
        case KeyCode::Minus:
            return shift ? '_' : '-';
        case KeyCode::Equals:
            return shift ? '+' : '=';
        case KeyCode::LeftBracket:
            return shift ? '{' : '[';
        case KeyCode::RightBracket:
            return shift ? '}' : ']';
        case KeyCode::BackQuote:
            return shift ? '~' : '`';
        case KeyCode::Quote:
            return shift ? '"' : '\'';
        case KeyCode::Backslash:
            return shift ? '|' : '\\';
        default:
            return 0;
    }
}
}  // namespace

void InputField::setTextComponent(Text* t) {
    textComponent_ = t;
    UpdateLabel();
}

void InputField::setPlaceholder(Graphic* g) {
    placeholder_ = g;
    UpdateLabel();
}

void InputField::Set(std::string t, bool notify) {
    // A limit of 0 means none. Cutting before comparing keeps a full field quiet: with limit 3,
    // "abc" plus a typed d is cut back to "abc", equals text_ and raises no event.
    if (characterLimit_ > 0 && t.size() > static_cast<size_t>(characterLimit_))
        t.resize(static_cast<size_t>(characterLimit_));
    if (t == text_) return;
    text_ = std::move(t);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() const {
    if (Text* t = textComponent_.get()) t->setText(text_);
    // The placeholder shows only while there is no text.
    if (Graphic* p = placeholder_.get()) p->setEnabled(text_.empty());
}

// Filters typed keys only; text given to setText or SetTextWithoutNotify does not pass through
// here.
bool InputField::Accepts(char c) const {
    switch (contentType_) {
        case ContentType::Standard:
            return true;
        case ContentType::Alphanumeric:
            return std::isalnum(static_cast<unsigned char>(c)) != 0;
        case ContentType::IntegerNumber:
            return std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && text_.empty());
        case ContentType::DecimalNumber:
            return std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && text_.empty()) ||
                   (c == '.' && text_.find('.') == std::string::npos);
    }
    return true;
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable() || focused_) return;
    focused_ = true;
    // Escape restores this copy, so it has to be taken before any key edits text_.
    original_ = text_;
    Select();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    // Disabling drops the edit without onEndEdit. Clearing the flag before the base call means an
    // OnDeselect raised from there stays silent too.
    focused_ = false;
    Selectable::OnDisable();
}

void InputField::Update() {
    if (!focused_) return;
    // Escape and Return are handled ahead of the readOnly_ test, so they end the edit of a
    // read-only field as well.
    if (Input::GetKeyDown(KeyCode::Escape)) {
        setText(original_);
        focused_ = false;
        onEndEdit.Invoke(text_);
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return)) {
        // Cleared before the events and the deselect below, so OnDeselect finds no focus and
        // onEndEdit is not raised twice.
        focused_ = false;
        onSubmit.Invoke(text_);
        onEndEdit.Invoke(text_);
        // A listener may already have moved the selection elsewhere; it is cleared only if still
        // on this object.
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
        return;
    }
    if (readOnly_) return;
    std::string next = text_;
    if (Input::GetKeyDown(KeyCode::Backspace) && !next.empty()) next.pop_back();
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    // A typed key must lie between A and Backslash in KeyCode or it is never polled. Keys pressed
    // in the same frame are added in enum order.
    for (int k = static_cast<int>(KeyCode::A); k <= static_cast<int>(KeyCode::Backslash); ++k) {
        const auto key = static_cast<KeyCode>(k);
        if (!Input::GetKeyDown(key)) continue;
        const char c = KeyChar(key, shift);
        if (c && Accepts(c)) next.push_back(c);
    }
    // Reached on every focused frame; with no key pressed the text is unchanged and Set returns
    // early.
    setText(std::move(next));
}

}  // namespace engine
