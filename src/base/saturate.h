/*
 * Lets the compiler's checked built-ins do the arithmetic, and on overflow picks the limit from
 * the operands' signs.
 */
#pragma once

#include <concepts>
#include <limits>
#include <type_traits>
#include <utility>

// Integer arithmetic that stops at the type's limits, for numbers that come from outside.
namespace quilm::sat {

template <std::integral T>
constexpr T limit(bool upper) {
    return upper ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T>
constexpr T add(T a, std::type_identity_t<T> b) {
    T sum{};
    return __builtin_add_overflow(a, b, &sum) ? limit<T>(b > 0) : sum;
}

template <std::integral T>
constexpr T sub(T a, std::type_identity_t<T> b) {
    T difference{};
    // Taking away a negative number can only overflow upwards, anything else downwards: unsigned 3
    // - 5 gives 0.
    return __builtin_sub_overflow(a, b, &difference) ? limit<T>(std::cmp_less(b, 0)) : difference;
}

template <std::integral T>
constexpr T mul(T a, std::type_identity_t<T> b) {
    T product{};
    // Zero never overflows, so equal signs mean the upper limit: for int8_t, -100 * 2 gives -128.
    return __builtin_mul_overflow(a, b, &product) ? limit<T>((a > 0) == (b > 0)) : product;
}

template <std::integral To, std::integral From>
constexpr To cast(From value) {
    return std::in_range<To>(value) ? static_cast<To>(value) : limit<To>(value > 0);
}

}  // namespace quilm::sat
