#pragma once

#include <cstdint>

#include <array>
#include <string>

#include "content/SongList.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace vt {

class Button;
class GameObject;
class SessionControls;
class Text;

// One song cell: the song's title, its best stars, best score and tag badge, and either the play
// face or, for a locked song, the unlock face. A song that cannot be played (a file of the
// player's own that is no song) has neither, nor a preview: its cell says why in full instead, and
// a press on it plays nothing. The main menu makes one per catalogue song from its cell template;
// the result screen shows its suggested song in one. Cells report to the menu through the static
// events, each passing the cell.
class SelectSong : public Component {
public:
    static constexpr const char* kWatchAdsText = "WATCH A VIDEO";
    // The preview control's caption, and what it says while its song's preview plays.
    static constexpr const char* kListenText = "\xE2\x99\xAA LISTEN";
    static constexpr const char* kPlayingText = "\xE2\x99\xAA PLAYING";
    // What the cell of a song that cannot be played says ("Can't be played: damaged file").
    static std::string ReasonText(const std::string& reason);
    // What the best-score caption says of a best score ("BEST 1234").
    static std::string BestText(std::int64_t best);
    // Shows BestText on a best-score caption, or hides it while there is no best (0); nothing
    // without a caption. The cells and the result show a best alike.
    static void ShowBest(Text* caption, std::int64_t best);

    // A play was asked for (the cell's play button).
    static inline Event<SelectSong&> onPlay;
    // Nothing raises it; offered for the views.
    static inline Event<SelectSong&> onSelect;
    // A preview of the cell's song was asked for.
    static inline Event<SelectSong&> onListen;

    // References set in the cell template.
    Text* Title = nullptr;
    GameObject* ObjectPlay = nullptr;
    GameObject* ObjectUnlock = nullptr;
    Text* ObjectWatchAds = nullptr;
    GameObject* ObjectStarContainer = nullptr;
    std::array<GameObject*, 3> m_ObjectStars{};
    GameObject* ObjectTag = nullptr;
    Text* ObjectTagText = nullptr;
    // The best score, hidden while the song has none.
    Text* TextBest = nullptr;
    // Why the song cannot be played; hidden for a song that can.
    Text* TextReason = nullptr;
    // The preview control and its caption, when the cell has one.
    GameObject* ObjectListen = nullptr;
    Text* TextListen = nullptr;
    // Raises onPlay when clicked. Left unset on the result screen's suggestion cell, whose own
    // button the result screen binds.
    Button* ButtonPlay = nullptr;
    // The session, handed on by the menu or the result screen: a locked song's play asks it for
    // the unlocking video.
    SessionControls* Session = nullptr;

    SongRef mSongInfo;
    bool mIsLocked = true;

    void SetSongInfo(const SongRef& songInfo);
    const SongRef& GetSongInfo() const { return mSongInfo; }
    bool IsLocked() const { return mIsLocked; }
    // A cell without a song counts as playable: its song is what decides.
    bool IsPlayable() const { return !mSongInfo || mSongInfo->IsPlayable(); }
    void Lock();
    void UnLock();
    void SetStar(int star);
    // The stars and best score of one tab; SetSongInfo shows the song's best over every tab.
    void SetProgress(int star, std::int64_t best);
    void SetTag(const std::string& tag);
    // An unlocked song raises "select_song"; a locked one asks for a rewarded video that unlocks
    // it. The location is not used.
    void Play(const std::string& location = "");
    void Listen();
    // Shows whether the cell's song is the preview that plays.
    void SetPlaying(bool playing);
    bool isPlaying() const { return mIsPlaying; }

protected:
    void Start() override;

private:
    // The faces a song that cannot be played has not, and its reason.
    void ShowPlayability();

    bool mIsPlaying = false;
};

}  // namespace vt
