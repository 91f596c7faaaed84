#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "engine/render/Font.h"

namespace tolvanne {

// Keeps the two main fonts able to draw the current language: Japanese, Chinese and Korean give
// them their script's fallback font, every other language none. Every text drawn with a main font
// consults its fallback list.
class LanguageInitController : public engine::Component {
public:
    // Editor fields.
    engine::FontPtr fontBlack;
    engine::FontPtr fontBold;
    std::vector<engine::FontPtr> fontFallbackBlack;  // by the mapping's index
    std::vector<engine::FontPtr> fontFallbackBold;
    std::map<std::string, int> fontFallbackMapping;
    const std::vector<engine::FontPtr> fontFallbackNone;

    LanguageInitController();

    void FontUpdate(std::string language);

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "LanguageInitController"; }

private:
    static std::vector<engine::FontPtr> ListOf(const std::vector<engine::FontPtr>& fonts, int index);
    engine::Subscription languageChanged_;
};

}  // namespace tolvanne
