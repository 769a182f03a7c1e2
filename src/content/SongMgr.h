#pragma once

#include <functional>
#include <string>

#include "content/SongList.h"
#include "platform/engine/Component.h"

namespace vt {

// The catalogue: the songs the game offers, in menu order, read from the catalogue text (the
// remote value "Songs"). SongList is shared with the profile, which keeps the player's progress
// in its records; SongListDefault is a second, untouched copy of the songs as delivered. It also
// chooses the song to suggest next.
class SongMgr : public Component {
public:
    // Reads the catalogue. A text that is not a catalogue falls back to the packaged "Songs" text
    // (logged as an error); when that cannot be read either, the catalogue is empty. Songs with a
    // text over its limit (SongInfo::kTextLimits) are left out, then those after the first
    // SongData::kMaxSongs; each kind of problem is one error line however many songs have it.
    void LoadSong(const std::string& data);
    void SetSong(int index, const SongInfo& song);
    // Fails with std::out_of_range for a position outside the list.
    SongRef GetSong(int index) const;
    const SongListRef& GetSongs() const { return SongList; }
    SongRef GetSongDefaultById(const std::string& id) const;
    int GetSongIndexById(const std::string& id) const;
    // The song to suggest next, one that can be played; null only when there is none.
    SongRef GetSuggestSongs(const SongRef& songInfo) const;
    int GetCompleteSongCount() const;
    bool IsEmpty() const { return !SongList || SongList->empty(); }

    SongListRef SongList;
    SongListRef SongListDefault;
    // The songs of the player's own folder, listed after the catalogue's ("Your songs"); their
    // records stay the ones handed over, so whoever made them can keep them up to date.
    std::function<SongVector()> OwnSongs;
    // Puts these in place of the player's own songs listed so far, which it returns.
    SongVector SetOwnSongs(const SongVector& own);

private:
    static bool Matches(const std::string& rule, const SongInfo& song);

    size_t mOwnCount = 0;  // the last songs of the list are the player's own
};

}  // namespace vt
