#pragma once

#include <string>

namespace vt {

// One song, in the same form in the catalogue and in the player's profile: which files to play,
// whether it is locked, and the best the player has done with it. Every field is the member of
// the same name in the JSON text. A text without "Id", "Name" or "Path" leaves them empty (the
// songs' "no value").
class SongInfo {
public:
    std::string Id;
    std::string Name;
    std::string Path;  // Path + ".mp3" is the audio, Path + ".bin" the song content
    bool Locked = false;
    bool Completed = false;
    int Score = 0;
    int Star = 0;
    int Percent = 0;
    int Diamond = 0;  // of a locked song: 0 or less a video song, more a diamond song
    std::string Tag = "hidden";

    // The cell of a song tagged "hidden" (blanks around it do not count) shows no label.
    bool IsTagHidden() const;
    // A song tagged "new", in any case, is new and preferred by the suggestions.
    bool IsNew() const;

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
    }

    friend bool operator==(const SongInfo&, const SongInfo&) = default;
};

}  // namespace vt
