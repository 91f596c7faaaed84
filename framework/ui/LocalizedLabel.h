#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/ui/Text.h"

namespace tolvanne {

// A label that shows a localization term and follows every language change at once, also while
// its popup is closed. For labels whose text is the term's alone; a controller that writes the
// label itself re-renders on the change event instead.
class LocalizedLabel : public engine::Component {
public:
    std::string term;
    // Shown when the current language has no translation of the term (with a warning); when
    // empty the label keeps its text.
    std::string fallback;
    engine::Ref<engine::Text> label;

    // Puts one on the label's object (or takes the one there), shows the term's translation and
    // listens to language changes. Null label: nothing.
    static LocalizedLabel* Attach(engine::Text* label, std::string term, std::string fallback);

    // The label shows the current translation of the term.
    void Refresh();

    void OnEnable() override { Refresh(); }
    // A destroyed label leaves the event now, not when the engine frees it.
    void OnDestroy() override { languageChanged_.Release(); }
    std::string typeName() const override { return "LocalizedLabel"; }

private:
    void OnLanguageChanged(std::string language);
    engine::Subscription languageChanged_;
};

}  // namespace tolvanne
