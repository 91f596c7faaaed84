#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/text/Bidi.h"
#include "services/localization/ILanguageChangeObserver.h"
#include "services/localization/ILocalizedLabel.h"
#include "services/localization/Paragraph.h"
#include "services/localization/WrapMode.h"
#include "services/utilities/TextCaseFormat.h"

namespace Palvorn::Localization {

// Turns a key with parameters, or a plain text, into the final text of one label: translated,
// formatted, case-formatted, in display order, on a font that draws it, and scaled down or
// re-wrapped to fit the label's box when the label asks for it.
class LocalizedLabelController : public ILanguageChangeObserver {
public:
    LocalizedLabelController() = default;
    LocalizedLabelController(const LocalizedLabelController&) = delete;
    LocalizedLabelController& operator=(const LocalizedLabelController&) = delete;
    ~LocalizedLabelController() override;

    WrapMode wrapMode = WrapMode::NotAllowed;
    int maxWrapLines = 0;
    Utilities::TextCaseFormat caseFormat = Utilities::TextCaseFormat::Raw;

    void Initialize(ILocalizedLabel* lbl);
    void Deinitialize();

    void SetText(const char* key);
    void SetText(const std::string& key) { SetText(key.c_str()); }
    void SetText(const std::string& key, const std::vector<std::string>& parameters);
    void SetNonLocalizedText(const char* text);
    void SetNonLocalizedText(const std::string& text) { SetNonLocalizedText(text.c_str()); }
    void SetNonLocalizedText(const std::string& text, const std::vector<std::string>& parameters);
    void SetParameters(const std::vector<std::string>& parameters);
    void SetParameterValue(int index, const std::string& value);
    void MarkDirty();

    const engine::FontPtr& InitialFont() const { return initialFont_; }
    void SetInitialFont(engine::FontPtr font);
    bool UseLanguageFontForNonLocalized() const { return useLanguageFontForNonLocalized_; }
    void SetUseLanguageFontForNonLocalized(bool on);
    bool UsingReplacementFont() const { return usingReplacementFont_; }
    float PreferredWidth() const { return preferredWidth_; }
    float PreferredHeight() const { return preferredHeight_; }
    bool RegisteredInLocalizationService() const { return registered_; }
    bool ApplyBiDi() const { return false; }
    bool IsDirty() const { return isDirty_; }
    const std::vector<std::string>& Parameters() const { return parameters_; }
    // The paragraph and scale of the last layout (for dumps).
    const Paragraph& LastParagraph() const { return lastParagraph_; }
    float LastScale() const { return lastScale_; }

    void OnRegisteredToLanguageChanges() override { registered_ = true; }
    void OnUnregisteredFromLanguageChanges() override { registered_ = false; }
    void OnLanguageChanged(const std::shared_ptr<ILanguage>&) override { MarkDirty(); }
    void OnLanguageChanged(const std::string&) override { MarkDirty(); }

    // The layout steps, open for tests and benchmarks.
    Paragraph GetLogicalTextStructure(const std::string& text, int spaceWidth) const;
    void CalculateBounds(const Paragraph& paragraph, float characterSize, int spaceWidth,
                         float realFontLineHeight, float& calculatedWidth, float& calculatedHeight) const;
    float GetResizeScale(const Paragraph& paragraph, int spaceWidth, float realFontLineHeight) const;
    float WrapText(const Paragraph& originalText, float initScale, Paragraph& wrappedText, int spaceWidth,
                   float realFontLineHeight) const;
    static void GetWrappedText(const Paragraph& source, int target, Paragraph& wrapped, int spaceWidth);
    static std::string BuildText(const Paragraph& paragraph);
    float GetRealLineHeight(const engine::Font* font) const;
    int SpaceWidth() const;

    // The text without its rich-text tags: "<b>", "</b>", "<color=#ff0000>", "<color="#abc">",
    // "<size=20>" (a name of word characters, then an optional value: a colour or a number).
    static std::string RemoveRichTextTags(std::string_view text);

private:
    void UpdateIfDirty();
    void RegisterToLanguageChanges();
    void UnregisterFromLanguageChanges();
    std::string GetTranslatedString(const std::string& culture) const;
    Word MakeWord(std::string text, bool appendSpace) const;
    std::string DisplayOrder(std::string_view text) const;

    bool useNonLocalizedTextInput_ = false;
    std::string nonLocalizedText_;
    bool useLanguageFontForNonLocalized_ = false;
    std::string localizedStringKey_;
    std::vector<std::string> parameters_;
    bool usingReplacementFont_ = false;
    bool registered_ = false;
    engine::FontPtr initialFont_;
    float preferredWidth_ = 0;
    float preferredHeight_ = 0;
    bool isDirty_ = true;
    ILocalizedLabel* label_ = nullptr;
    Paragraph lastParagraph_;
    float lastScale_ = 1;
    engine::text::Bidi bidi_;  // when no service converts
};

}  // namespace Palvorn::Localization
