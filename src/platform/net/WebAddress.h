#pragma once

#include <optional>
#include <string>
#include <string_view>

// How the transfers read an address: its scheme, and the local path a "file:" address names.
// Shared by the desktop's transfers (libcurl) and the web page's (fetch).
namespace vt::web_address {

inline char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i]))
            return false;
    }
    return true;
}

inline bool IsSchemeChar(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first)
        return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme of the address in lower case, or empty for a plain path.
inline std::string SchemeOf(std::string_view url) {
    const size_t end = url.find_first_of(":/?#");
    if (end == std::string_view::npos || end == 0 || url[end] != ':')
        return {};
    std::string scheme;
    for (size_t i = 0; i < end; ++i) {
        if (!IsSchemeChar(url[i], i == 0))
            return {};
        scheme += Lower(url[i]);
    }
    return scheme;
}

// The local path a "file:" address names, or nothing for a file on another host. Extra slashes
// in front ("file:///" put before an absolute path) name the same root.
inline std::optional<std::string> FilePath(std::string_view url) {
    std::string_view rest = url.substr(std::string_view("file:").size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        if (StartsWithNoCase(rest, "localhost/"))
            rest.remove_prefix(std::string_view("localhost").size());
    }
    if (!rest.starts_with('/'))
        return std::nullopt;
    while (rest.size() > 1 && rest[1] == '/')
        rest.remove_prefix(1);
    return std::string(rest);
}

}  // namespace vt::web_address
