/*
 * Answers questions about a song's tag and text lengths, and keeps its results per tab. A tab's
 * record is found by its Tab number, not by its place in Tabs.
 */
#include "foundations/SongInfo.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vt {
namespace {

bool IsBlank(char c) {
    // The cast matters: isspace is undefined for a negative char, such as a UTF-8 byte where char
    // is signed.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

bool SongInfo::IsTagHidden() const {
    return Trimmed(Tag) == "hidden";
}

bool SongInfo::IsNew() const {
    constexpr std::string_view kNew = "new";
    // Lengths must match too and blanks count, so "NEW" passes but "news" and " new" do not.
    return std::equal(Tag.begin(), Tag.end(), kNew.begin(), kNew.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

TabProgress SongInfo::ProgressOn(int tab) const {
    for (const TabProgress& progress : Tabs) {
        if (progress.Tab == tab)
            return progress;
    }
    TabProgress none;
    none.Tab = tab;
    return none;
}

TabProgress& SongInfo::ProgressFor(int tab) {
    for (TabProgress& progress : Tabs) {
        if (progress.Tab == tab)
            return progress;
    }
    // Growing Tabs can move its elements, so references returned by earlier calls may no longer
    // hold.
    TabProgress& added = Tabs.emplace_back();
    added.Tab = tab;
    return added;
}

void SongInfo::TakeProgressOf(const SongInfo& stored) {
    Locked = stored.Locked;
    Score = stored.Score;
    Star = stored.Star;
    Percent = stored.Percent;
    Completed = stored.Completed;
    Tabs = stored.Tabs;
}

int SongInfo::OverlongText() const {
    const std::array<const std::string*, kTextLimits.size()> texts{&Id, &Name, &Path, &Tag};
    for (size_t i = 0; i < texts.size(); ++i) {
        // A text exactly at its limit fits.
        if (texts[i]->size() > kTextLimits[i].maxBytes)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace vt
