// Publisher localization: laying a long sentence out in a narrow label, and the font check of a
// language with many texts (first check and the lookups after it).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Font.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/config/Config.h"
#include "services/localization/LocalizationService.h"
#include "services/localization/LocalizationTypeRegistration.h"
#include "services/localization/LocalizedLabelController.h"
#include "services/properties/PropertyTree.h"

namespace {

using namespace Palvorn::Localization;

class BenchLabel : public ILocalizedLabel {
public:
    engine::Event<ILocalizedLabel&>& FontChanged() override { return fontChanged; }
    float MaximumWidth() const override { return 300; }
    float MaximumHeight() const override { return 400; }
    float LineSpacing() const override { return 1; }
    int FontSize() const override { return 24; }
    bool Resize() const override { return true; }
    bool IsActive() const override { return true; }
    bool SupportRichText() const override { return true; }
    bool AlwaysApplyBiDi() const override { return false; }
    void SetAlwaysApplyBiDi(bool) override {}
    engine::FontPtr Font() const override { return font; }
    void SetFont(engine::FontPtr f) override { font = std::move(f); }
    engine::FontStyle FontStyle() const override { return engine::FontStyle::Normal; }
    const engine::Object* Context() const override { return nullptr; }
    float FontPixelScale() const override { return 1; }
    void ApplyScale(float) override {}
    void SetText(const std::string&) override {}
    void Updated() override {}
    engine::Event<ILocalizedLabel&> fontChanged;
    // Set from the start, because the layout benchmark takes the line height from this font
    // without a null check.
    engine::FontPtr font = engine::Font::Default();
};

// Joins words with spaces until the length is reached, then cuts to exactly that length, possibly
// inside a word. Sentence(30) happens to end on a whole word: "merge the golden acorns into a". A
// length of 0 gives an empty string.
std::string Sentence(std::size_t length) {
    static const char* words[] = {"merge", "the",    "golden", "acorns", "into", "a",   "shining",
                                  "oak",   "before", "winter", "comes",  "to",   "the", "valley"};
    std::string out;
    for (std::size_t i = 0; out.size() < length; ++i) {
        if (!out.empty()) out += ' ';
        // 14 is the number of entries in words; change both together, or the index runs past the
        // array or skips words.
        out += words[i % 14];
    }
    out.resize(length);
    return out;
}

// Measure, wrap search and build of a 300-character sentence in a 300-unit-wide box.
void BM_LayOutLongSentence(benchmark::State& state) {
    const Palvorn::ServiceLookup::Scope noServices;  // the label alone, no core
    // Declared before the controller, which is given its address, so the label outlives it.
    BenchLabel label;
    LocalizedLabelController controller;
    controller.wrapMode = WrapMode::Allowed;
    controller.Initialize(&label);
    const std::string text = Sentence(300);
    // The space width and line height depend on the font and not on the text, so they are measured
    // once and left out of the timing.
    const int space = controller.SpaceWidth();
    const float lineHeight = controller.GetRealLineHeight(label.font.get());
    for (auto _ : state) {
        const Paragraph structure = controller.GetLogicalTextStructure(text, space);
        Paragraph wrapped;
        // GetResizeScale supplies the scale WrapText starts from; WrapText returns the scale it
        // settled on and fills wrapped, which BuildText then turns into the string. A new
        // Paragraph each pass keeps earlier lines out of the result.
        const float scale = controller.WrapText(
            structure, controller.GetResizeScale(structure, space, lineHeight), wrapped, space, lineHeight);
        std::string built = LocalizedLabelController::BuildText(wrapped);
        benchmark::DoNotOptimize(scale);
        benchmark::DoNotOptimize(built.data());
    }
}
BENCHMARK(BM_LayOutLongSentence)->Unit(benchmark::kMicrosecond);

// A service over one language of 500 texts of about 60 characters with a placeholder each.
struct FontCheckSetUp {
    // The tree is nested as localization, languageTranslationsCollection, english, then key_0 to
    // key_499. The configuration is set on the lookup here, before NewService can initialize a
    // service against it.
    FontCheckSetUp() {
        EnsureLocalizationTypesRegistered();
        auto tree = std::make_shared<Palvorn::PropertyTree>();
        auto section = std::make_shared<Palvorn::PropertyTree>();
        auto translations = std::make_shared<Palvorn::PropertyTree>();
        auto english = std::make_shared<Palvorn::PropertyTree>();
        // Text 7 comes to 63 characters: 33 with its number and placeholder, and 30 from Sentence.
        for (int i = 0; i < 500; ++i)
            english->AddProperty("key_" + std::to_string(i),
                                 "Text number " + std::to_string(i) + " with {0} coins and " + Sentence(30));
        translations->AddPropertyTree("english", english);
        section->AddPropertyTree("languageTranslationsCollection", translations);
        tree->AddPropertyTree("localization", section);
        lookup.SetConfig(std::make_shared<Palvorn::Config>(*tree));
    }
    std::shared_ptr<LocalizationService> NewService() {
        auto service = std::make_shared<LocalizationService>();
        // Added to the lookup before Initialize, so the service is already registered while it
        // initializes.
        lookup.Add(service);
        static_cast<Palvorn::ICoreServiceBase&>(*service).Initialize();
        return service;
    }
    // Members are destroyed in reverse order, so the lookup and the services it holds go before
    // the engine.
    engine::Engine engine;
    Palvorn::ServiceLookup::Scope lookup;
};

void BM_FirstFontCheck(benchmark::State& state) {
    FontCheckSetUp setUp;
    const auto font = engine::Font::Default();
    for (auto _ : state) {
        // A service can give its first answer once, so each pass needs a new one. Making it and
        // fetching the language happen with the clock stopped.
        state.PauseTiming();
        const auto service = setUp.NewService();
        const auto language = service->GetLanguage("English");
        state.ResumeTiming();
        benchmark::DoNotOptimize(service->FontSupportsLanguage(font, language));
        state.PauseTiming();
        // Takes the used service out again, so services do not pile up in the shared lookup and
        // the next pass adds its own to an empty place.
        setUp.lookup.Remove(service);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFontCheck)->Unit(benchmark::kMillisecond);

void BM_LaterFontCheck(benchmark::State& state) {
    FontCheckSetUp setUp;
    const auto font = engine::Font::Default();
    const auto service = setUp.NewService();
    const auto language = service->GetLanguage("English");
    // Spends the costly first check before the loop, so the passes measure repeated questions to
    // the same service with the same font and language.
    service->FontSupportsLanguage(font, language);
    for (auto _ : state) benchmark::DoNotOptimize(service->FontSupportsLanguage(font, language));
}
BENCHMARK(BM_LaterFontCheck);

}  // namespace
