#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vt {

// Makes text that comes from outside the program (a file's name, a name written inside a file,
// a reason built of them) fit for JSON, a log line and the screen: valid UTF-8, whatever bytes
// it came as. Most files made before UTF-8 was usual name things in Windows-1252 or Latin-1,
// some in UTF-8 cut short by a field of fixed length; From reads each of them as what it most
// likely is, and never fails.
class Utf8Text {
public:
    // U+FFFD, written in the place of bytes that mean no character.
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

    static bool IsValid(std::string_view bytes);
    // Valid UTF-8 as it is. Text with UTF-8 characters in it and some damage as UTF-8: each byte
    // that is not part of a character becomes U+FFFD, and a character cut short at the end is
    // left out. Text with no UTF-8 character at all as Windows-1252 (Latin-1 where the two
    // agree), its five unused bytes U+FFFD.
    static std::string From(std::string_view bytes);
    // A name made valid UTF-8 without losing what told it apart: valid UTF-8 as it is, other
    // text with each byte that is not part of a character, and each "%", written %XX. Two
    // names that are not the same bytes stay two names (an id made of a file name).
    static std::string Escaped(std::string_view bytes);
    // The longest start of text (valid UTF-8) that is at most maxBytes long and ends where a
    // character ends.
    static std::string Cut(std::string_view text, std::size_t maxBytes);
    // Text for one log line: From, with every control character written out (\n, \r, \t, \e,
    // \xNN for the other C0 ones, \u0085 and the like for C1), so that a name cannot split a
    // line nor send a terminal its commands.
    static std::string OneLine(std::string_view text);
};

}  // namespace vt
