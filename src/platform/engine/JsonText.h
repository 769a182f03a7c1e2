#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vt {

// Reads and writes JSON text that comes from outside the program (the remote configuration, the
// catalogue, the saved profile, the key-value store) without ever throwing. A text larger than
// the size cap or nested deeper than the depth cap is refused before it is parsed: nlohmann copies
// and writes values recursively, so a value a million levels deep would overflow the stack later.
class JsonText {
public:
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
    static constexpr int kMaxDepth = 64;

    struct Limits {
        std::size_t maxBytes = kMaxBytes;
        int maxDepth = kMaxDepth;
    };

    // The parsed value, or why there is none.
    struct Result {
        std::optional<nlohmann::json> value;
        std::string error;

        explicit operator bool() const { return value.has_value(); }
    };

    static Result Parse(std::string_view text);
    static Result Parse(std::string_view text, const Limits& limits);

    // The deepest nesting of arrays and objects in text (0 for a plain number or string), counted
    // without parsing; stops counting once past limit.
    static int NestingDepth(std::string_view text, int limit = kMaxDepth);

    // Compact text of a value. Strings that are not valid UTF-8 are written with replacement
    // characters instead of failing.
    static std::string Dump(const nlohmann::json& value, int indent = -1);
    static std::string Dump(const nlohmann::ordered_json& value, int indent = -1);
};

}  // namespace vt
