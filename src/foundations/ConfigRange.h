#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundations/NumberText.h"
#include "platform/engine/JsonText.h"

namespace vt {

// The values a remote setting may take, written beside the setting in its record's Members so
// that a designer sees the bounds where the default is. The remote configuration can send
// anything: a value outside the range is refused and the setting keeps its default, so that a
// mistyped number on the server cannot make the game build a million life icons. A number's range
// is min..max, both included (a NaN is outside every range); a bool's is false..true.
template <typename T>
class ConfigRange {
public:
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool>,
                  "a range of numbers is of int, float or bool");

    constexpr ConfigRange(T lowest, T highest) : min(lowest), max(highest) {}

    T min;
    T max;

    constexpr bool Holds(const T& value) const { return min <= value && value <= max; }
    // What is wrong with the value of the setting named name ("Life.Max 0 is outside 1..10"), or
    // nothing when the range holds it.
    std::string Problem(const std::string& name, const T& value) const {
        if (Holds(value))
            return {};
        return name + " " + Text(value) + " is outside " + Text(min) + ".." + Text(max);
    }
    // A value as the log lines show it: 3, 0.35, true.
    static std::string Text(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "true" : "false";
        } else {
            return ShortestText(value);
        }
    }
};

template <typename T>
ConfigRange(T, T) -> ConfigRange<T>;

// A text setting: how long it may be, in bytes.
template <>
class ConfigRange<std::string> {
public:
    constexpr ConfigRange(std::size_t shortest, std::size_t longest)
        : minLength(shortest), maxLength(longest) {}

    std::size_t minLength;
    std::size_t maxLength;

    bool Holds(const std::string& value) const {
        return minLength <= value.size() && value.size() <= maxLength;
    }
    std::string Problem(const std::string& name, const std::string& value) const {
        if (Holds(value))
            return {};
        return name + " has " + std::to_string(value.size()) + " characters, not " +
               std::to_string(minLength) + ".." + std::to_string(maxLength);
    }
    static std::string Text(const std::string& value) {
        return JsonText::Dump(nlohmann::json(value));
    }
};

// A list setting: how many values it may hold, and the range of each.
template <typename E>
class ConfigRange<std::vector<E>> {
public:
    constexpr ConfigRange(ConfigRange<E> element, std::size_t fewest, std::size_t most)
        : each(element), minCount(fewest), maxCount(most) {}

    ConfigRange<E> each;
    std::size_t minCount;
    std::size_t maxCount;

    bool Holds(const std::vector<E>& values) const { return Problem("", values).empty(); }
    std::string Problem(const std::string& name, const std::vector<E>& values) const {
        if (values.size() < minCount || values.size() > maxCount) {
            return name + " has " + std::to_string(values.size()) + " values, not " +
                   std::to_string(minCount) + ".." + std::to_string(maxCount);
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::string problem = each.Problem(name + "[" + std::to_string(i) + "]", values[i]);
            if (!problem.empty())
                return problem;
        }
        return {};
    }
    static std::string Text(const std::vector<E>& values) {
        std::string text = "[";
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i == 0 ? "" : ",") + ConfigRange<E>::Text(values[i]);
        return text + "]";
    }
};

}  // namespace vt
