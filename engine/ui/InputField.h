/*
 * Declares a selectable text field whose state is the current text, a copy for cancelling and a
 * focus flag. Both public text setters end in Set, which keeps the label and placeholder in step
 * with the text; the two components are held through Ref and may be absent.
 */
#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

// A one-line text entry for developer panels: a click focuses it, typed keys edit it (letters,
// digits, punctuation, backspace), Return submits and Escape cancels the edit.
class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

    // Raised after the label is updated, by setText as well as by typing, and only if the text
    // changed.
    Event<const std::string&> onValueChanged;
    // Raised when Return, Escape, a deselect or DeactivateInputField ends the edit, but not when
    // disabling does.
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    void setText(std::string t) { Set(std::move(t), true); }
    void SetTextWithoutNotify(std::string t) { Set(std::move(t), false); }
    Text* textComponent() const { return textComponent_.get(); }
    void setTextComponent(Text* t);
    Graphic* placeholder() const { return placeholder_.get(); }
    void setPlaceholder(Graphic* g);
    int characterLimit() const { return characterLimit_; }
    // 0 turns the limit off. Text already held is not cut here but at the next Set.
    void setCharacterLimit(int n) { characterLimit_ = n < 0 ? 0 : n; }
    ContentType contentType() const { return contentType_; }
    void setContentType(ContentType t) { contentType_ = t; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isFocused() const { return focused_; }

    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect() override;
    std::string typeName() const override { return "InputField"; }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Set(std::string t, bool notify);
    bool Accepts(char c) const;
    void UpdateLabel() const;

    std::string text_;
    // The text as it was when focus began.
    std::string original_;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    bool readOnly_ = false;
    bool focused_ = false;
};

}  // namespace engine
