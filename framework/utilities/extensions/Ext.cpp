/*
 * Reads price texts, switches canvas groups, tests the UI under the pointer and measures grids and
 * point sets. The GetPrice overloads share SplitColon; those with a whole-number count finish in
 * ReadCount, and those giving a sprite ask the sprite database through LookUp. Show and Hide both
 * go through SetVisibility, so the three group properties change together. The pointer calls pass
 * the current mouse position on to UiUtilities.
 */
#include "framework/utilities/extensions/Ext.h"

#include "engine/diag/Debug.h"
#include "engine/platform/Input.h"
#include "engine/text/CultureInfo.h"
#include "engine/text/NumberParse.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/utilities/SpriteDatabase.h"
#include "framework/utilities/UiUtilities.h"

namespace tolvanne {

namespace {

// Empty pieces are kept, so there is at least one part and parts[0] exists even for empty text.
// "gem:25" gives "gem" and "25". The parts are views into the caller's text and must not outlive
// it.
std::vector<std::string_view> SplitColon(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(':', start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// Parses just the count part; content is the whole price text, used for the error line.
bool ReadCount(std::string_view text, std::string_view content, int& count) {
    // Price texts are data: read them the same on every device.
    if (const auto v = engine::text::TryParseInt32(text, engine::CultureInfo::Invariant())) {
        count = *v;
        return true;
    }
    engine::Debug::LogError("[Ext] Price '" + std::string(content) + "' has no whole-number count");
    count = 0;
    return false;
}

// Null here means there is no database at all; an unknown name gets the database's default sprite
// instead.
engine::SpritePtr LookUp(std::string_view name) {
    SpriteDatabase* db = SpriteDatabase::Sprite();
    if (!db) {
        engine::Debug::LogError("[Ext] No sprite database for the price sprite '" + std::string(name) + "'");
        return nullptr;
    }
    return (*db)[name];
}

}  // namespace

// The sprite is set before the count is read, so it is filled in even when the answer is false.
// Parts after the second are ignored: "gem:5:x" reads as 5.
bool Ext::GetPrice(std::string_view content, engine::SpritePtr& sprite, int& count) {
    const auto parts = SplitColon(content);
    if (parts.size() < 2) {
        sprite = nullptr;
        return ReadCount(parts[0], content, count);
    }
    sprite = LookUp(parts[0]);
    return ReadCount(parts[1], content, count);
}

void Ext::GetPrice(std::string_view content, engine::SpritePtr& sprite, std::string& count) {
    const auto parts = SplitColon(content);
    if (parts.size() < 2) {
        sprite = nullptr;
        // The count is copied as written, with no number check, so this overload reports no
        // failure.
        count = std::string(parts[0]);
        return;
    }
    sprite = LookUp(parts[0]);
    count = std::string(parts[1]);
}

bool Ext::GetPrice(std::string_view content, std::string& spriteName, int& count) {
    const auto parts = SplitColon(content);
    if (parts.size() < 2) {
        spriteName.clear();
        return ReadCount(parts[0], content, count);
    }
    spriteName = std::string(parts[0]);
    return ReadCount(parts[1], content, count);
}

void Ext::Show(engine::CanvasGroup* group) {
    SetVisibility(group, true);
}

void Ext::Hide(engine::CanvasGroup* group) {
    SetVisibility(group, false);
}

void Ext::SetVisibility(engine::CanvasGroup* group, bool enable) {
    if (!engine::IsAlive(group)) return;
    group->setAlpha(enable ? 1.0f : 0.0f);
    group->setBlocksRaycasts(enable);
    group->setInteractable(enable);
}

// Visibility goes by opacity and IsEnable by raycast blocking, so a group at opacity 0.5 that
// still blocks raycasts is enabled but not visible.
bool Ext::IsVisible(const engine::CanvasGroup* group) {
    return engine::IsAlive(group) && group->alpha() > 0.8f;
}

bool Ext::IsEnable(const engine::CanvasGroup* group) {
    return engine::IsAlive(group) && group->blocksRaycasts();
}

bool Ext::IsPointerOverUIElement() {
    return UiUtilities::IsPointerOverUIElement(engine::Input::mousePosition());
}

std::vector<engine::RaycastResult> Ext::GetPointerOverUIElement() {
    return UiUtilities::GetPointerOverUIElement(engine::Input::mousePosition());
}

// Counts from the children's positions, in child order. Five children filling lines of three have
// x values 0, 100, 200, 0, 100: the second and third raise row to 3, the fourth returns to the
// first x and raises column to 2, and the fifth changes nothing. No usable children gives 0 and 0.
void Ext::GetColumnsAndRows(const engine::GridLayoutGroup* grid, int& column, int& row) {
    column = 0;
    row = 0;
    if (!engine::IsAlive(grid)) return;
    std::vector<const engine::RectTransform*> children;
    const engine::Transform* t = grid->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (const auto* r = dynamic_cast<const engine::RectTransform*>(t->GetChild(i))) children.push_back(r);
    if (children.empty()) return;
    column = 1;
    row = 1;
    const float firstX = children.front()->anchoredPosition().x;
    bool firstColumnSeen = false;
    for (std::size_t i = 1; i < children.size(); ++i) {
        // The comparison is exact, so children of one column must have identical x values.
        if (children[i]->anchoredPosition().x == firstX) {
            ++column;
            firstColumnSeen = true;
        } else if (!firstColumnSeen) {
            ++row;
        }
    }
}

void Ext::GetColumnsAndRows(const engine::GridLayoutGroup* grid, Vector2i& size) {
    int column = 0;
    int row = 0;
    GetColumnsAndRows(grid, column, row);
    size = Vector2i(column, row);
}

// Starting all edges at 0 is what brings the origin in: points (2, 3) and (-1, 5) give x -1, y 0,
// width 3, height 5. No points give an empty rectangle at the origin, and z is ignored.
engine::RectF Ext::ToRect(std::span<const engine::Vector3> points) {
    // Moving the left or bottom edge keeps the far edge where it was, so every point seen so far
    // stays inside.
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    for (const auto& p : points) {
        xMin = std::min(xMin, p.x);
        yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
    }
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

}  // namespace tolvanne
