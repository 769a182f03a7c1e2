#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace vt {

// The shortest text that reads back as the same number, by printf: the first of its precisions
// whose text reads back as the number. The same digits as std::to_chars gives (the closest of the
// shortest), though large and small numbers may come out in the exponent's form.
template <typename T>
std::string ShortestTextByPrintf(T value) {
    static_assert(std::is_floating_point_v<T>);
    constexpr int kMostDigits = std::is_same_v<T, float> ? 9 : 17;
    char digits[64];
    for (int precision = 1; precision <= kMostDigits; ++precision) {
        std::snprintf(digits, sizeof digits, "%.*g", precision, static_cast<double>(value));
        if (static_cast<T>(std::strtod(digits, nullptr)) == value)
            return digits;
    }
    return digits;  // not a number: printf's own word for it
}

// The shortest text that reads back as the same number: 0.35f is "0.35", not 0.349999994. The
// standard library's std::to_chars says it where it has it for floating point; the web's libc++
// has it for whole numbers only, and there printf stands in.
template <typename T>
std::string ShortestText(T value) {
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<T>) {
        return ShortestTextByPrintf(value);
    } else
#endif
    {
        char digits[64];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        return std::string(digits, written.ptr);
    }
}

}  // namespace vt
