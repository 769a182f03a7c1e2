#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundations/TabProgress.h"

namespace vt {

// One song, in the same form in the catalogue and in the player's profile: which files to play,
// whether it is locked, and the best the player has done with it. Every field is the member of
// the same name in the JSON text. A text without "Id", "Name" or "Path" leaves them empty (the
// songs' "no value").
//
// Each text has a length limit in bytes, far above what a real song needs and low enough that a
// full catalogue stays small: a catalogue song with a longer text is left out of the catalogue.
class SongInfo {
public:
    struct TextLimit {
        const char* member;
        size_t maxBytes;
    };
    static constexpr size_t kMaxIdBytes = 128;
    static constexpr size_t kMaxNameBytes = 200;
    static constexpr size_t kMaxPathBytes = 1024;  // a folder path or a whole address
    static constexpr size_t kMaxTagBytes = 32;
    // In the order OverlongText looks at them.
    static constexpr std::array<TextLimit, 4> kTextLimits{{{"Id", kMaxIdBytes},
                                                           {"Name", kMaxNameBytes},
                                                           {"Path", kMaxPathBytes},
                                                           {"Tag", kMaxTagBytes}}};

    std::string Id;
    std::string Name;
    std::string Path;  // Path + ".mp3" is the audio, Path + ".bin" the song content
    bool Locked = false;
    bool Completed = false;
    std::int64_t Score = 0;
    int Star = 0;
    int Percent = 0;
    int Diamond = 0;  // of a locked song: 0 or less a video song, more a diamond song
    std::string Tag = "hidden";
    std::vector<TabProgress> Tabs;
    // Why the song cannot be played, in a few words ("damaged file"); empty when it can. Not a
    // member of the stored text: a song of the player's own learns it each time it is made.
    std::string Unplayable;

    bool IsPlayable() const { return Unplayable.empty(); }
    // The cell of a song tagged "hidden" (blanks around it do not count) shows no label.
    bool IsTagHidden() const;
    // A song tagged "new", in any case, is new and preferred by the suggestions.
    bool IsNew() const;
    // What the player has done on tab: zeros (with that Tab) for a tab never played.
    TabProgress ProgressOn(int tab) const;
    // The record of tab, added when the song has none yet.
    TabProgress& ProgressFor(int tab);
    // The place in kTextLimits of the first text longer than its limit, or -1 when all fit.
    int OverlongText() const;
    // Takes what the player earned with the song from stored, its record in the profile: whether
    // it is locked and completed, the score, stars and percent over every tab and those of each.
    void TakeProgressOf(const SongInfo& stored);

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("Id", self.Id);
        visit("Name", self.Name);
        visit("Path", self.Path);
        visit("Locked", self.Locked);
        visit("Completed", self.Completed);
        visit("Score", self.Score);
        visit("Star", self.Star);
        visit("Percent", self.Percent);
        visit("Diamond", self.Diamond);
        visit("Tag", self.Tag);
        visit("Tabs", self.Tabs);
    }

    friend bool operator==(const SongInfo&, const SongInfo&) = default;
};

}  // namespace vt
