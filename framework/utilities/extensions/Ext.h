#pragma once
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RaycastResult.h"
#include "framework/utilities/grid/Vector2i.h"

namespace engine {
class CanvasGroup;
class GridLayoutGroup;
}  // namespace engine

namespace tolvanne {

// Small array, number and text helpers used all over the game.
class Ext {
public:
    // A new array: the old elements, then the item.
    template <class T>
    static std::vector<T> Add(const std::vector<T>& array, T item) {
        std::vector<T> out;
        out.reserve(array.size() + 1);
        out.insert(out.end(), array.begin(), array.end());
        out.push_back(std::move(item));
        return out;
    }

    // Extends the caller's array in place.
    template <class T>
    static void AddRange(std::vector<T>& array, const std::vector<T>& items) {
        array.insert(array.end(), items.begin(), items.end());
    }

    // The array unchanged when the item is absent; otherwise without its first occurrence.
    template <class T>
    static std::vector<T> Remove(const std::vector<T>& array, const std::type_identity_t<T>& item) {
        const int i = Find(array, item);
        if (i < 0) return array;
        std::vector<T> out(array);
        out.erase(out.begin() + i);
        return out;
    }

    template <class T>
    static int Find(const std::vector<T>& array, const std::type_identity_t<T>& item) {
        const auto it = std::find(array.begin(), array.end(), item);
        return it == array.end() ? -1 : static_cast<int>(it - array.begin());
    }

    template <class T, class P>
    requires std::predicate<P&, const T&>
    static int Find(const std::vector<T>& array, P predicate) {
        const auto it = std::find_if(array.begin(), array.end(), predicate);
        return it == array.end() ? -1 : static_cast<int>(it - array.begin());
    }

    template <class T>
    static bool Contains(const std::vector<T>& array, const std::type_identity_t<T>& item) {
        return Find(array, item) >= 0;
    }

    template <class T, class P>
    requires std::predicate<P&, const T&>
    static bool Contains(const std::vector<T>& array, P predicate) {
        return Find(array, std::move(predicate)) >= 0;
    }

    static bool IsAny(int number, std::initializer_list<int> values) {
        return std::find(values.begin(), values.end(), number) != values.end();
    }
    static bool IsAny(int number, std::span<const int> values) {
        return std::find(values.begin(), values.end(), number) != values.end();
    }

    static std::int64_t Clamp(std::int64_t value, std::int64_t min, std::int64_t max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }

    // Price texts "count" or "sprite:count". The sprite comes from the sprite database; a count
    // that is not a decimal integer logs an error, reads as 0 and answers false.
    static bool GetPrice(std::string_view content, engine::SpritePtr& sprite, int& count);
    static void GetPrice(std::string_view content, engine::SpritePtr& sprite, std::string& count);
    // As above with the sprite's name instead of the sprite (empty without a ':').
    static bool GetPrice(std::string_view content, std::string& spriteName, int& count);

    // Panel groups: shown is opaque, hit by the pointer and interactive; hidden is none of them.
    static void Show(engine::CanvasGroup* group);
    static void Hide(engine::CanvasGroup* group);
    static void SetVisibility(engine::CanvasGroup* group, bool enable);
    static bool IsVisible(const engine::CanvasGroup* group);  // opacity above 0.8
    static bool IsEnable(const engine::CanvasGroup* group);   // blocks pointer hits

    // UI elements under the current pointer position.
    static bool IsPointerOverUIElement();
    static std::vector<engine::RaycastResult> GetPointerOverUIElement();

    // column: children standing in the first child's column; row: children in the first line.
    static void GetColumnsAndRows(const engine::GridLayoutGroup* grid, int& column, int& row);
    static void GetColumnsAndRows(const engine::GridLayoutGroup* grid, Vector2i& size);

    // The smallest rectangle holding every point and (0, 0).
    static engine::RectF ToRect(std::span<const engine::Vector3> points);
};

}  // namespace tolvanne
