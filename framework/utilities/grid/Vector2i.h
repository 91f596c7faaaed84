#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

namespace tolvanne {

// Integer pair: board cells (column, row), item references (tree, level), reward codes (kind, amount).
// Arithmetic wraps on overflow, like the 32-bit integers it stands for.
struct Vector2i {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr Vector2i() = default;
    constexpr Vector2i(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}

    static const Vector2i zero;

    constexpr std::int32_t u() const { return x; }
    constexpr std::int32_t v() const { return y; }

    friend constexpr Vector2i operator+(Vector2i a, Vector2i b) {
        return {Wrap(U(a.x) + U(b.x)), Wrap(U(a.y) + U(b.y))};
    }
    friend constexpr Vector2i operator-(Vector2i a, Vector2i b) {
        return {Wrap(U(a.x) - U(b.x)), Wrap(U(a.y) - U(b.y))};
    }
    friend constexpr Vector2i operator*(Vector2i a, std::int32_t k) {
        return {Wrap(U(a.x) * U(k)), Wrap(U(a.y) * U(k))};
    }
    friend constexpr bool operator==(Vector2i a, Vector2i b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(Vector2i a, Vector2i b) { return !(a == b); }

    constexpr bool Equals(Vector2i other) const { return *this == other; }
    // Equality with a value of any other type is false.
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, Vector2i>) constexpr bool Equals(
        const T& /*other*/) const {
        return false;
    }

    // x * -1521134295 + y - 396713636 in wrapping 32-bit arithmetic; stable across runs.
    constexpr std::int32_t GetHashCode() const { return Wrap(U(x) * U(-1521134295) + U(y) - U(396713636)); }
    // "(x, y)"
    std::string ToString() const;

private:
    static constexpr std::uint32_t U(std::int32_t v) { return static_cast<std::uint32_t>(v); }
    static constexpr std::int32_t Wrap(std::uint32_t v) { return static_cast<std::int32_t>(v); }
};

inline constexpr Vector2i Vector2i::zero{0, 0};

}  // namespace tolvanne

template <>
struct std::hash<tolvanne::Vector2i> {
    std::size_t operator()(const tolvanne::Vector2i& v) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(v.GetHashCode()));
    }
};
