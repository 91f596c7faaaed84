/*
 * Lays out one label's text: takes a key or a raw string with parameters, translates and formats
 * it, picks a font, measures it word by word, shrinks or wraps it to the label's box and hands
 * over the result. The setters store their input and go through MarkDirty to UpdateIfDirty, which
 * runs the whole chain once label, font and service are there. The text is cut into a Paragraph of
 * words in logical order, wrapping inserts line breaks between those words, and display order is
 * applied to the joined text at the end.
 */
#include "services/localization/LocalizedLabelController.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "engine/render/TtfFont.h"
#include "engine/text/Format.h"
#include "engine/text/Utf8.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/roles/ILocalizationService.h"
#include "services/localization/LocalizationService.h"
#include "services/logging/Log.h"
#include "services/properties/Exceptions.h"
#include "services/utilities/Application.h"
#include "services/utilities/FontUtility.h"
#include "services/utilities/TextUtility.h"

namespace Palvorn::Localization {
namespace {

using FilteredLogger::Log;
using Utilities::TextUtility;

// How much narrower each wrapping attempt is than the one before, in the units of Word::advance.
constexpr int kWrapStep = 6;

// The fullwidth comma, ideographic full stop and ideographic comma stay with the word they end,
// and a line may break after them although no space follows.
bool IsInclusiveSplit(char32_t c) {
    return c == 0xFF0C || c == 0x3002 || c == 0x3001;
}
// These end a word and are dropped; BuildText puts a single space back between words whose flag
// asks for it.
bool IsExclusiveSplit(char32_t c) {
    return c == U' ' || c == U'\n' || c == U'\r' || c == U'\f';
}
// Wider than the set that splits words: a no-break space (0xA0) is blank here but does not split,
// so two words joined by it are measured and wrapped as one.
bool IsWhiteSpace(char32_t c) {
    return c == U' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Takes \n, \r and \r\n each as one break and keeps empty lines, so there is at least one entry
// even for an empty text: "a\r\n\nb" gives "a", "" and "b". The entries are views into text, which
// must outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The arguments are built from views of values, which only have to last for this call. On failure
// error receives the formatter's message; on success it is left untouched.
bool TryFormat(const std::string& format, const std::vector<std::string>& values, std::string& out,
               std::string& error) {
    std::vector<engine::FormatArg> args;
    args.reserve(values.size());
    for (const auto& v : values) args.emplace_back(std::string_view(v));
    engine::FormatError formatError;
    out.clear();
    if (engine::text::TryFormatTo(out, format, args, &formatError)) return true;
    error = std::string(formatError.message());
    return false;
}

// Looked up anew on each use, and null outside play mode, so callers have to test the result.
std::shared_ptr<ILocalizationService> Service() {
    return Utilities::Application::ApplicationIsPlaying ? ServiceLookup::Get<ILocalizationService>()
                                                        : nullptr;
}

// Warns once per process, not once per label, since each refresh of a label without a service
// comes through here.
void WarnMissingService() {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::Warning("No localization service: localized labels are not laid out.");
}

// Rounds halves away from zero, so 6.5 becomes 7. Widths are summed as whole numbers after
// rounding each character.
int Rounded(float v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

LocalizedLabelController::~LocalizedLabelController() {
    Deinitialize();
}

namespace {

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the tag at `at` ("<" included), or 0 when none starts there.
std::size_t TagLength(std::string_view s, std::size_t at) {
    std::size_t i = at + 1;
    const bool closing = i < s.size() && s[i] == '/';
    if (closing) ++i;
    const std::size_t nameStart = i;
    while (i < s.size() && IsWordChar(s[i])) ++i;
    // A "<" with no name right behind it, as in "a < b", or a text that ends within the name is
    // plain text.
    if (i == nameStart || i >= s.size()) return 0;
    // A bare opening or closing tag: "<b>" has length 3, "</color>" length 8.
    if (s[i] == '>') return i + 1 - at;
    if (closing || s[i] != '=') return 0;
    ++i;
    // An unquoted number must run up to the ">": "<size=12>" is a tag of length 9, "<size=12px>"
    // is not a tag.
    if (i < s.size() && IsDigit(s[i])) {
        while (i < s.size() && IsDigit(s[i])) ++i;
        return i < s.size() && s[i] == '>' ? i + 1 - at : 0;
    }
    const bool quoted = i < s.size() && s[i] == '"';
    if (quoted) ++i;
    // Other values must start with "#", quoted or not, so "<color=red>" and a quoted number stay
    // in the text.
    if (i >= s.size() || s[i] != '#') return 0;
    ++i;
    const std::size_t valueStart = i;
    while (i < s.size() && IsWordChar(s[i])) ++i;
    if (i == valueStart) return 0;
    if (i < s.size() && s[i] == '"') ++i;  // the closing quote is optional either way
    return i < s.size() && s[i] == '>' ? i + 1 - at : 0;
}

}  // namespace

// Copies byte by byte and skips what TagLength recognizes; a "<" that starts no tag is kept.
// Working on bytes is fine for UTF-8, where "<" cannot occur inside a longer character.
std::string LocalizedLabelController::RemoveRichTextTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<')
            if (const std::size_t length = TagLength(text, i)) {
                i += length;
                continue;
            }
        out += text[i++];
    }
    return out;
}

// Takes the font the label has now as the preferred one, which UpdateIfDirty returns to when it
// suits the language. Calling this again while a replacement font is set would record the
// replacement as the preferred font. The label is kept as a bare pointer and must stay valid while
// in use.
void LocalizedLabelController::Initialize(ILocalizedLabel* lbl) {
    label_ = lbl;
    initialFont_ = lbl ? lbl->Font() : nullptr;
    usingReplacementFont_ = false;
    RegisterToLanguageChanges();
}

void LocalizedLabelController::Deinitialize() {
    UnregisterFromLanguageChanges();
}

void LocalizedLabelController::RegisterToLanguageChanges() {
    if (registered_) return;
    if (const auto service = Service()) service->RegisterILanguageChangeObserver(this);
}

void LocalizedLabelController::UnregisterFromLanguageChanges() {
    if (!registered_) return;
    if (const auto service = Service()) service->UnregisterILanguageChangeObserver(this);
    registered_ = false;
}

// A null key is logged and then treated as an empty one.
void LocalizedLabelController::SetText(const char* key) {
    useNonLocalizedTextInput_ = false;
    if (!key)
        Log::Warning("Setting null reference as a key. Make sure this was intended!",
                     label_ ? label_->Context() : nullptr);
    localizedStringKey_ = key ? key : "";
    MarkDirty();
}

// The key is stored before SetParameters, because that call ends in MarkDirty and may lay out the
// label at once.
void LocalizedLabelController::SetText(const std::string& key, const std::vector<std::string>& parameters) {
    useNonLocalizedTextInput_ = false;
    localizedStringKey_ = key;
    SetParameters(parameters);
}

void LocalizedLabelController::SetNonLocalizedText(const char* text) {
    useNonLocalizedTextInput_ = true;
    if (!text)
        Log::Warning("Setting null reference as a text. Make sure this was intended!",
                     label_ ? label_->Context() : nullptr);
    nonLocalizedText_ = text ? text : "";
    MarkDirty();
}

void LocalizedLabelController::SetNonLocalizedText(const std::string& text,
                                                   const std::vector<std::string>& parameters) {
    useNonLocalizedTextInput_ = true;
    nonLocalizedText_ = text;
    SetParameters(parameters);
}

void LocalizedLabelController::SetParameters(const std::vector<std::string>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i < parameters_.size())
            parameters_[i] = parameters[i];
        else
            parameters_.push_back(parameters[i]);
    }
    MarkDirty();
}

// Fills any gap with empty strings: setting index 2 on an empty list makes three parameters, the
// first two empty.
void LocalizedLabelController::SetParameterValue(int index, const std::string& value) {
    if (index < 0) {
        Utilities::Exceptions::Throw(std::out_of_range("Index has to be greater than 0 (Parameter 'index')"));
        // Keeps a negative index from reaching the cast below, where it would become a huge size,
        // should Throw come back.
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    if (at >= parameters_.size()) parameters_.resize(at + 1);
    parameters_[at] = value;
    MarkDirty();
}

// Refreshes at once when it can. If the label, its font or the service is not ready, the flag
// stays set and a later UpdateIfDirty does the work.
void LocalizedLabelController::MarkDirty() {
    isDirty_ = true;
    UpdateIfDirty();
}

// A null font is accepted but stops layout until another one is given.
void LocalizedLabelController::SetInitialFont(engine::FontPtr font) {
    initialFont_ = std::move(font);
    MarkDirty();
}

void LocalizedLabelController::SetUseLanguageFontForNonLocalized(bool on) {
    if (on == useLanguageFontForNonLocalized_) return;
    useLanguageFontForNonLocalized_ = on;
    MarkDirty();
}

// Uses the controller's own converter, so measuring a word needs no service.
std::string LocalizedLabelController::DisplayOrder(std::string_view text) const {
    return LocalizationService::ApplyBidiToText(bidi_, text);
}

// The argument is ignored; the service answers for its active language. Without parameters the
// text never goes through the formatter, so braces in it stay as they are. With no service a key
// is shown as itself.
std::string LocalizedLabelController::GetTranslatedString(const std::string&) const {
    const auto service = Service();
    std::string out;
    std::string error;
    if (useNonLocalizedTextInput_) {
        if (parameters_.empty() || TryFormat(nonLocalizedText_, parameters_, out, error)) {
            return parameters_.empty() ? nonLocalizedText_ : out;
        }
        out = nonLocalizedText_;
    } else if (service) {
        if (parameters_.empty()) return service->GetString(localizedStringKey_);
        out = service->GetStringFormat(localizedStringKey_, parameters_, &error);
        if (error.empty()) return out;
        // Formatting failed: the translation is fetched again without parameters and shown with
        // its placeholders, after the log entry below.
        out = service->GetString(localizedStringKey_);
    } else {
        return localizedStringKey_;
    }
    // A translation from a patch may name more parameters than the label has: shown unformatted.
    Log::ErrorFormat(label_ ? label_->Context() : nullptr,
                     "Incorrect parameters count ({0}) in label using translated string key \"{1}\". "
                     "FormatException message: {2}",
                     parameters_.size(), localizedStringKey_, error);
    return out;
}

int LocalizedLabelController::SpaceWidth() const {
    if (!label_ || !label_->Font()) return 0;
    return Rounded(label_->Font()->Advance(U' ', label_->FontSize()));
}

// Measures one word with the label's current font and size. Blank words, or a label without a
// font, get no advance or height. The raw string keeps its tags and logical order; only the
// measured copy is changed.
Word LocalizedLabelController::MakeWord(std::string text, bool appendSpace) const {
    Word word;
    word.appendSpace = appendSpace;
    for (std::size_t i = 0; i < text.size();)
        if (!IsWhiteSpace(engine::utf8::Next(text, i))) {
            word.isNonWhitespace = true;
            break;
        }
    if (word.isNonWhitespace && label_ && label_->Font()) {
        std::string measured = label_->SupportRichText() ? RemoveRichTextTags(text) : text;
        // Conversion can replace characters, so the width is taken from the characters in display
        // order.
        if (TextUtility::IsAnyCharacterRightToLeft(measured)) measured = DisplayOrder(measured);
        const engine::Font& font = *label_->Font();
        const int size = label_->FontSize();
        for (std::size_t i = 0; i < measured.size();) {
            const char32_t c = engine::utf8::Next(measured, i);
            // A character may be drawn by another font than the label's, so width and height come
            // from the font that ResolveFont picks for it.
            const engine::Font& drawing = engine::ResolveFont(font, c);
            word.advance += Rounded(drawing.Advance(c, size));
            word.maxHeight = std::max(word.maxHeight, Rounded(drawing.GlyphHeight(c, size)));
        }
    }
    word.rawLogicalString = std::move(text);
    return word;
}

// Splits text into words with a NewLine word between lines: "ab cd\nef" gives "ab", "cd", NewLine,
// "ef" and two lines. Spaces at the start of a line or doubled ones produce no words. It also
// records the longest line and the longest word, which bound the search in WrapText.
Paragraph LocalizedLabelController::GetLogicalTextStructure(const std::string& text, int spaceWidth) const {
    Paragraph paragraph;
    const auto lines = SplitLines(text);
    paragraph.lines = static_cast<int>(lines.size());
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (n > 0) paragraph.words.push_back(Word::NewLine());
        const std::string_view line = lines[n];
        const std::size_t first = paragraph.words.size();
        std::size_t start = 0;
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t at = i;
            const char32_t c = engine::utf8::Next(line, i);
            if (IsInclusiveSplit(c)) {
                paragraph.words.push_back(MakeWord(std::string(line.substr(start, i - start)), false));
                start = i;
            } else if (IsExclusiveSplit(c)) {
                // Nothing lies between two separators in a row, so no empty word is added.
                if (at > start)
                    paragraph.words.push_back(MakeWord(std::string(line.substr(start, at - start)), true));
                start = i;
            } else if (i >= line.size()) {
                // The line's last character is not a separator, so the remaining text is closed
                // here as a word.
                paragraph.words.push_back(MakeWord(std::string(line.substr(start)), true));
                start = i;
            }
        }
        const std::size_t count = paragraph.words.size() - first;
        int length = 0;
        for (std::size_t w = first; w < paragraph.words.size(); ++w) length += paragraph.words[w].advance;
        // One space between neighbours: words of 20 and 22 with a space of 5 make a line of 47.
        if (count > 0) length += spaceWidth * static_cast<int>(count - 1);
        paragraph.longestLineLength = std::max(paragraph.longestLineLength, length);
    }
    for (const auto& word : paragraph.words)
        paragraph.longestWordLength = std::max(paragraph.longestWordLength, word.advance);
    return paragraph;
}

// Line height at the font's own size, plus the offset configured for the font's name, or plus 1
// when there is no row for it or no service of the concrete type. CalculateBounds converts it to
// the label's size.
float LocalizedLabelController::GetRealLineHeight(const engine::Font* font) const {
    if (!font) return 0;
    const float lineHeight = font->LineHeight(font->OwnSize());
    const auto service = Service();
    const auto* concrete = dynamic_cast<const LocalizationService*>(service.get());
    const FontConfiguration* row =
        concrete ? concrete->ConfigNodeController().FindFontConfiguration(font->name()) : nullptr;
    return row ? lineHeight + row->lineHeightOffset : lineHeight + 1;
}

// Width is the widest line, height grows with the number of lines; both are zero without a label
// or font. Blank words add nothing.
void LocalizedLabelController::CalculateBounds(const Paragraph& paragraph, float characterSize,
                                               int spaceWidth, float realFontLineHeight,
                                               float& calculatedWidth, float& calculatedHeight) const {
    calculatedWidth = calculatedHeight = 0;
    if (!label_ || !label_->Font()) return;
    int widest = 0, line = 0;
    for (const auto& word : paragraph.words) {
        if (word.isNewLine) {
            widest = std::max(widest, line);
            line = 0;
        } else if (word.isNonWhitespace) {
            line += word.advance + (line > 0 ? spaceWidth : 0);
        }
    }
    widest = std::max(widest, line);
    const float scale = label_->FontPixelScale() * characterSize;
    const engine::Font& font = *label_->Font();
    // Every engine font is scalable: advances are already at the label's size.
    calculatedWidth = scale * static_cast<float>(widest);
    // With own size 32, real line height 41, label size 16 and two lines, the height is 41 / 32 *
    // 16 * 2 = 41 at scale and line spacing 1.
    calculatedHeight = scale * (realFontLineHeight / static_cast<float>(font.OwnSize())) *
                       static_cast<float>(label_->FontSize()) * static_cast<float>(paragraph.lines) *
                       label_->LineSpacing();
}

// The factor that makes the paragraph fit both ways, never above 1, so text is shrunk but not
// enlarged. A paragraph without lines gives 0.
float LocalizedLabelController::GetResizeScale(const Paragraph& paragraph, int spaceWidth,
                                               float realFontLineHeight) const {
    if (paragraph.lines == 0) return 0;
    float width = 0, height = 0;
    CalculateBounds(paragraph, 1, spaceWidth, realFontLineHeight, width, height);
    float scale = 1;
    // A zero measure (a text of spaces) fits whatever the box.
    if (width > 0) scale = std::min(scale, label_->MaximumWidth() / width);
    // The tighter side wins: a text 400 wide in a box of 200 gives 0.5, and a height of 30 in a
    // box of 60 leaves it at 0.5.
    if (height > 0) scale = std::min(scale, label_->MaximumHeight() / height);
    return scale;
}

// Fills each line with as many words as fit into target and keeps the breaks of the source. The
// target must be at least the longest word, as it is in WrapText; otherwise a break would be put
// before a word that still does not fit. wrapped is overwritten and must not be the source.
void LocalizedLabelController::GetWrappedText(const Paragraph& source, int target, Paragraph& wrapped,
                                              int spaceWidth) {
    wrapped.words.clear();
    wrapped.longestLineLength = 0;
    wrapped.longestWordLength = source.longestWordLength;
    wrapped.lines = source.words.empty() ? 0 : 1;
    int lineWidth = 0, pendingSpace = 0;
    for (const auto& word : source.words) {
        if (word.isNewLine) {
            wrapped.words.push_back(word);
            wrapped.longestLineLength = std::max(wrapped.longestLineLength, lineWidth);
            ++wrapped.lines;
            lineWidth = pendingSpace = 0;
            continue;
        }
        if (!word.isNonWhitespace) continue;
        int start = lineWidth + pendingSpace;
        // With target 100 and spaces of 5, words of 40 and 50 fill 95; a word of 30 would reach
        // 130, so it starts the next line at 0.
        if (start + word.advance > target) {
            wrapped.words.push_back(Word::NewLine());
            ++wrapped.lines;
            wrapped.longestLineLength = std::max(wrapped.longestLineLength, lineWidth);
            start = 0;
        }
        wrapped.words.push_back(word);
        lineWidth = start + word.advance;
        // The space is held back until another word follows, so a line's width never includes a
        // trailing one.
        pendingSpace = word.appendSpace ? spaceWidth : 0;
    }
    wrapped.longestLineLength = std::max(wrapped.longestLineLength, lineWidth);
}

// Tries ever narrower lines and keeps the paragraph that needs the least shrinking. Returns its
// scale and writes it to wrappedText; if no attempt beats the original, the original is kept. With
// wrapping not allowed, the scale passed in is returned unchanged.
float LocalizedLabelController::WrapText(const Paragraph& originalText, float initScale,
                                         Paragraph& wrappedText, int spaceWidth,
                                         float realFontLineHeight) const {
    if (wrapMode == WrapMode::NotAllowed) {
        wrappedText = originalText;
        return initScale;
    }
    float bestScale = GetResizeScale(originalText, spaceWidth, realFontLineHeight);
    if (bestScale >= 1) {
        wrappedText = originalText;
        return bestScale;
    }
    Paragraph work[2];
    for (auto& p : work) p.words.reserve(originalText.words.size() + 10);
    int current = 0;
    int target = originalText.longestLineLength - kWrapStep;
    // Narrowing does not improve the scale steadily, so some worse attempts in between are
    // tolerated. For a longest word of 60 that is 60 / 6 + 1 = 11, and the twelfth since the last
    // improvement ends the search.
    const int allowedWorse = originalText.longestWordLength / kWrapStep + 1;
    int worse = 0;
    const Paragraph* best = &originalText;
    while (target > originalText.longestWordLength + kWrapStep) {
        Paragraph& attempt = work[current];
        GetWrappedText(originalText, target, attempt, spaceWidth);
        // Narrower targets cannot need fewer lines, so the search ends here. A limit below 1 means
        // no limit.
        if (maxWrapLines >= 1 && attempt.lines > maxWrapLines) break;
        const float s = GetResizeScale(attempt, spaceWidth, realFontLineHeight);
        // Continues from the width really used: if the target was 194 but the longest line is 150,
        // targets down to 150 would break the text in the same places, so the next one is 144. It
        // shrinks each time, which ends the loop.
        const int nextBase = std::min(attempt.longestLineLength, target);
        if (s < bestScale - FLT_EPSILON) {
            if (++worse > allowedWorse) break;
        } else if (s > bestScale + FLT_EPSILON) {
            best = &attempt;
            // best points into one of the two buffers, so the next attempt must go to the other or
            // it would overwrite the result.
            current = 1 - current;
            if (s >= 1) {
                wrappedText = *best;
                return 1;
            }
            bestScale = s;
            worse = 0;
        }
        target = nextBase - kWrapStep;
    }
    wrappedText = *best;
    return bestScale;
}

std::string LocalizedLabelController::BuildText(const Paragraph& paragraph) {
    std::string out;
    // If the text starts right to left, each break is followed by a right-to-left mark, so that
    // later lines keep the direction even when they begin with a number or Latin word.
    const bool rightToLeft = !paragraph.words.empty() &&
                             TextUtility::IsCharacterRAndAlCat(paragraph.words.front().rawLogicalString, 0);
    const char* lineBreak = rightToLeft ? "\n\u200F" : "\n";
    const Word* previous = nullptr;  // of the current line
    for (const auto& word : paragraph.words) {
        if (word.isNewLine) {
            out += lineBreak;
            previous = nullptr;
            continue;
        }
        // The space after a word whose flag is set, as wrapping counts it: none after an
        // ideographic comma, which keeps its word and ends it.
        if (previous && previous->appendSpace) out += ' ';
        out += word.rawLogicalString;
        previous = &word;
    }
    return out;
}

void LocalizedLabelController::UpdateIfDirty() {
    // Returns with the flag still set, so the change is not lost while the label is inactive or
    // has no font.
    if (!isDirty_ || !label_ || !label_->IsActive() || !initialFont_) return;
    RegisterToLanguageChanges();
    const auto service = Service();
    if (!service) {
        WarnMissingService();
        return;
    }
    const auto language = service->ActiveLanguage();
    // Used for changing case, whose rules differ between languages; without an active language the
    // current culture stands in.
    const std::string culture = language ? std::string(language->CultureInfo().name())
                                         : std::string(engine::CultureInfo::Current().name());
    std::string logical = GetTranslatedString(culture);
    logical = TextUtility::ToCase(logical, caseFormat, culture);
    const bool rightToLeft = TextUtility::IsAnyCharacterRightToLeft(logical);
    // The display form serves for choosing the font and loading glyphs; words are still split and
    // wrapped from the logical text.
    const std::string visual = rightToLeft ? service->ApplyBiDi(logical) : logical;

    if (!visual.empty()) {
        engine::FontPtr chosen;
        // Raw text is checked against its own characters unless the label asks for the language's
        // font. A translated text follows the active language, so labels with the same initial
        // font choose alike whatever their text.
        if (useNonLocalizedTextInput_ && !useLanguageFontForNonLocalized_)
            chosen = Utilities::FontUtility::ValidateText(initialFont_, visual);
        else if (language)
            chosen = service->FontSupportsLanguage(initialFont_, language)
                         ? initialFont_
                         : Utilities::FontUtility::DefaultFont();
        else
            chosen = Utilities::FontUtility::ValidateText(initialFont_, visual);
        if (chosen && chosen != label_->Font()) {
            usingReplacementFont_ = chosen != initialFont_;
            label_->SetFont(chosen);
        }
    }
    if (const auto& font = label_->Font()) {
        // A failure to load glyphs is logged and layout goes on.
        try {
            font->PrepareGlyphs(visual, label_->FontSize());
        } catch (const std::exception&) {
            Log::Error("Could not fetch characters in font. Requested string in next log.",
                       label_->Context());
            Log::Error(visual, label_->Context());
        }
    }
    // Measured only after the font has been chosen, since widths are read from the label's current
    // font.
    const int spaceWidth = SpaceWidth();
    const Paragraph structure = GetLogicalTextStructure(logical, spaceWidth);
    const float realLineHeight = GetRealLineHeight(label_->Font().get());
    float scale = 1;
    Paragraph final;
    // Wrapping is tried only if the text is too large for the box; otherwise the structure is used
    // as it is, at scale 1.
    if (label_->Resize() && !logical.empty()) {
        const float resize = GetResizeScale(structure, spaceWidth, realLineHeight);
        if (resize < 1)
            scale = WrapText(structure, resize, final, spaceWidth, realLineHeight);
        else
            final = structure;
    } else {
        final = structure;
    }
    // The preferred size is that of the final line breaks at scale 1, before the label is shrunk.
    CalculateBounds(final, 1, spaceWidth, realLineHeight, preferredWidth_, preferredHeight_);
    std::string text = BuildText(final);
    // Converted only after the line breaks are in place: reordering works line by line, and
    // wrapping text already in display order would put its words on the wrong lines.
    if (rightToLeft) text = service->ApplyBiDi(text);
    // Moved last, after the bounds and the text have been taken from it.
    lastParagraph_ = std::move(final);
    lastScale_ = scale;
    label_->ApplyScale(scale);
    label_->SetText(text);
    label_->Updated();
    // Cleared only at the end, so a return or an exception before this point leaves the label to
    // be laid out again.
    isDirty_ = false;
}

}  // namespace Palvorn::Localization
