/*
 * Guards nlohmann's parser and serializer so that bad text gives an error message instead of an
 * exception. Parse checks the size, then scans the nesting with NestingDepth, and only then builds
 * the value; a parser exception is shortened by Plain into the result's error.
 */
#include "platform/engine/JsonText.h"

#include <exception>

namespace vt {
namespace {

// nlohmann's message without its "[json.exception.parse_error.101] " prefix, and short enough for
// a log line (the last token read can be a whole long string).
std::string Plain(std::string_view message) {
    constexpr size_t kMaxLength = 200;
    if (message.starts_with("[json.exception.")) {
        const size_t end = message.find("] ");
        if (end != std::string_view::npos)
            message.remove_prefix(end + 2);
    }
    if (message.size() <= kMaxLength)
        return std::string(message);
    return std::string(message.substr(0, kMaxLength)) + "...";
}

}  // namespace

// Tracks strings so that brackets inside them do not count: [[1],"[[["] gives 2.
int JsonText::NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Returns as soon as the limit is passed, so with a limit of 64 the result is at most
            // 65, which is enough for Parse to refuse the text.
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit)
                    return deepest;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

JsonText::Result JsonText::Parse(std::string_view text) {
    return Parse(text, Limits{});
}

JsonText::Result JsonText::Parse(std::string_view text, const Limits& limits) {
    Result result;
    // Checked first, so the depth scan too runs only over text of bounded size.
    if (text.size() > limits.maxBytes) {
        result.error = "the text is " + std::to_string(text.size()) + " bytes long, more than " +
                       std::to_string(limits.maxBytes);
        return result;
    }
    if (NestingDepth(text, limits.maxDepth) > limits.maxDepth) {
        result.error = "the text nests deeper than " + std::to_string(limits.maxDepth) + " levels";
        return result;
    }
    try {
        // The value is assigned only once parsing succeeds, so after an exception, as for empty
        // text, it stays unset.
        result.value = nlohmann::json::parse(text.begin(), text.end());
    } catch (const std::exception& error) {
        result.error = Plain(error.what());
    }
    return result;
}

std::string JsonText::Dump(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonText::Dump(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vt
