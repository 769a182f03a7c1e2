/*
 * Walks byte strings one character at a time and turns them into valid UTF-8, an escaped name, a
 * shortened text or a log line. At judges what stands at a position, and the loops here advance by
 * the length it reports, or by one byte where it finds no character. From returns valid input
 * unchanged and otherwise uses LooksUtf8 to choose between Repaired and FromWindows1252. OneLine
 * runs From first, because Decode needs whole, well-formed characters. No state is kept between
 * calls.
 */
#include "platform/engine/Utf8Text.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace vt {
namespace {

// What stands at one place of a text: a whole character of length bytes, or none (length 0);
// cut says that the bytes there begin a character the text ends inside.
struct Step {
    std::size_t length = 0;
    bool cut = false;
};

// The well-formed sequences of Unicode's table 3-7: no overlong forms, no surrogates, nothing
// past U+10FFFF.
Step At(std::string_view text, std::size_t i) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80)
        return {1, false};
    std::size_t length = 0;
    // The range allowed for the next byte. A few leads narrow it for the second byte only, which
    // is enough to shut out the forbidden forms.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 followed by less than A0 would be an overlong form of a shorter character; ED
        // followed by A0 or more would be a surrogate, as ED A0 80 would decode to U+D800.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 90 80 80 is U+10000, the first character that needs four bytes, and F4 8F BF BF is
        // U+10FFFF, the last there is.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    for (std::size_t k = 1; k < length; ++k) {
        // Reached only when the bytes so far fit, so E2 82 at the end is cut, while E2 41 is
        // damage and not a cut.
        if (i + k >= text.size())
            return {0, true};
        const auto next = static_cast<std::uint8_t>(text[i + k]);
        if (next < low || next > high)
            return {};
        low = 0x80;
        high = 0xBF;
    }
    return {length, false};
}

// Windows-1252's characters for 0x80..0x9F; 0 where it has none.
constexpr std::array<char16_t, 32> kWindows1252{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes c as one to three bytes, enough for its callers, whose values stay below 0x10000. 0x20AC
// becomes E2 82 AC.
void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string FromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto b = static_cast<std::uint8_t>(byte);
        if (b < 0x80) {
            out += byte;
        } else if (b >= 0xA0) {
            // From 0xA0 up the byte is itself the code point: 0xE9 is U+00E9 and comes out as C3
            // A9.
            Append(out, b);
        } else if (const char16_t c = kWindows1252[b - 0x80]; c != 0) {
            Append(out, c);
        } else {
            out += Utf8Text::kReplacement;
        }
    }
    return out;
}

// Whether damaged text still reads as UTF-8: it holds a character of several bytes, or ends
// inside one of which two bytes or more are there (one byte alone is as likely a Latin-1 letter).
bool LooksUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const Step step = At(bytes, i);
        if (step.length > 1 || (step.cut && bytes.size() - i >= 2))
            return true;
        // Steps over a single damaged byte, or a lone lead at the end, so that a whole character
        // further on is still found.
        i += step.length == 0 ? 1 : step.length;
    }
    return false;
}

std::string Repaired(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 8);
    for (std::size_t i = 0; i < bytes.size();) {
        const Step step = At(bytes, i);
        if (step.cut)
            break;  // a character cut short at the end
        if (step.length == 0) {
            // One mark for each bad byte, moving on by one only: the byte after it may begin a
            // good character.
            out += Utf8Text::kReplacement;
            ++i;
            continue;
        }
        out.append(bytes.substr(i, step.length));
        i += step.length;
    }
    return out;
}

// The escape of a control character for a log line, or nothing for any other.
bool Escape(char32_t c, std::string& out) {
    switch (c) {
        case '\n':
            out += "\\n";
            return true;
        case '\r':
            out += "\\r";
            return true;
        case '\t':
            out += "\\t";
            return true;
        case 0x1B:
            out += "\\e";
            return true;
        default:
            break;
    }
    char text[16];
    if (c < 0x20 || c == 0x7F) {
        std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(c));
    } else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
        std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(c));
    } else {
        return false;
    }
    out += text;
    return true;
}

// The code point of exactly one well-formed character, as measured by At. The size alone picks the
// case, and an empty view would land in the four-byte one. For E2 82 AC the parts are 0x2000, 0x80
// and 0x2C, together 0x20AC.
char32_t Decode(std::string_view character) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(character[k]); };
    switch (character.size()) {
        case 1:
            return byte(0);
        case 2:
            return (char32_t{byte(0)} & 0x1F) << 6 | (byte(1) & 0x3F);
        case 3:
            return (char32_t{byte(0)} & 0x0F) << 12 | (char32_t{byte(1)} & 0x3F) << 6 |
                   (byte(2) & 0x3F);
        default:
            return (char32_t{byte(0)} & 0x07) << 18 | (char32_t{byte(1)} & 0x3F) << 12 |
                   (char32_t{byte(2)} & 0x3F) << 6 | (byte(3) & 0x3F);
    }
}

}  // namespace

bool Utf8Text::IsValid(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = At(bytes, i).length;
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string Utf8Text::From(std::string_view bytes) {
    if (IsValid(bytes))
        return std::string(bytes);
    return LooksUtf8(bytes) ? Repaired(bytes) : FromWindows1252(bytes);
}

std::string Utf8Text::Escaped(std::string_view bytes) {
    if (IsValid(bytes))
        return std::string(bytes);
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = At(bytes, i).length;
        // A character cut short has length 0 too, so its bytes are written out here and not
        // dropped as in Repaired: 61 E2 82 gives "a%E2%82".
        if (length == 0 || bytes[i] == '%') {
            char text[8];
            std::snprintf(text, sizeof text, "%%%02X", static_cast<std::uint8_t>(bytes[i]));
            out += text;
            ++i;
            continue;
        }
        out.append(bytes.substr(i, length));
        i += length;
    }
    return out;
}

std::string Utf8Text::Cut(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return std::string(text);
    std::size_t end = maxBytes;
    // text[end] is the first byte left out. While it is a continuation byte the cut lies inside a
    // character, so end moves back to that character's lead, which is left out as well. For 61 E2
    // 82 AC and a maximum of 3, end goes from 3 to 1 and "a" remains.
    while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

std::string Utf8Text::OneLine(std::string_view text) {
    // After From, At never reports length 0 here, so the loop always advances.
    const std::string valid = From(text);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size();) {
        const std::size_t length = At(valid, i).length;
        const std::string_view character = std::string_view(valid).substr(i, length);
        if (!Escape(Decode(character), out))
            out.append(character);
        i += length;
    }
    return out;
}

}  // namespace vt
