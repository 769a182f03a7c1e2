/*
 * Sorts a song's Path into one of four kinds by its text alone, without looking at the disk.
 */
#include "content/SongPath.h"

#include <algorithm>
#include <cctype>

namespace vt {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
               // The prefix has to be given in lower case, as only the text's side is lowered.
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

bool HasParentSegment(std::string_view path) {
    while (!path.empty()) {
        const size_t slash = path.find('/');
        // Whole segments are compared: "a/../b" matches, "a..b/c" does not.
        if (path.substr(0, slash) == "..")
            return true;
        if (slash == std::string_view::npos)
            return false;
        path.remove_prefix(slash + 1);
    }
    return false;
}

}  // namespace

SongPath::Kind SongPath::Of(std::string_view path) {
    // The web test comes first, so an address with ".." in it still counts as Web.
    if (IsWebAddress(path))
        return Kind::Web;
    if (StartsWithNoCase(path, "file:"))
        return Kind::FileAddress;
    if (path.starts_with('/') || HasParentSegment(path))
        return Kind::LeavesAssets;
    return Kind::Packaged;
}

}  // namespace vt
