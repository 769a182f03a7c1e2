/*
 * Fills a song cell from a SongRef and turns presses on it into events or a request for an
 * unlocking video. SetSongInfo stores the song first, because the playability checks in the other
 * methods read mSongInfo. It does not choose between the play and unlock faces: Lock and UnLock
 * do, and they set the flag that Play later branches on. An unplayable song overrides both faces.
 */
#include "screens/SelectSong.h"

#include <cctype>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Text.h"
#include "screens/SessionControls.h"
#include "screens/ViewKit.h"

namespace vt {
namespace {

// The result is a view into the caller's text, so it must not outlive it. Text that is all
// whitespace gives an empty view.
std::string_view Trimmed(std::string_view text) {
    // The cast matters because isspace is undefined for negative values, which bytes of UTF-8 text
    // can have where char is signed.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

}  // namespace

void SelectSong::Start() {
    // A click only raises the static event with this cell; Play runs when somebody calls it.
    ViewKit::BindClick(ButtonPlay, *this, [this] { onPlay.Invoke(*this); });
}

void SelectSong::SetSongInfo(const SongRef& songInfo) {
    // An empty reference leaves the cell showing the song it had.
    if (!songInfo) {
        Log::Warning("SelectSong: no song to show on " + gameObject().name());
        return;
    }
    mSongInfo = songInfo;
    if (Title)
        Title->SetText(ViewKit::Upper(songInfo->Name));
    SetProgress(songInfo->Star, songInfo->Score);
    SetTag(songInfo->Tag);
    ShowPlayability();
}

std::string SelectSong::ReasonText(const std::string& reason) {
    return "Can't be played: " + reason;
}

void SelectSong::ShowPlayability() {
    const bool playable = IsPlayable();
    if (TextReason) {
        ViewKit::Show(&TextReason->gameObject(), !playable);
        // ReasonText is reached only when IsPlayable is false, which implies a song, so the
        // dereference cannot meet an empty mSongInfo.
        TextReason->SetText(playable ? "" : ReasonText(mSongInfo->Unplayable));
    }
    ViewKit::Show(ObjectListen, playable);
    // This only takes faces away. A cell reused for a playable song after an unplayable one gets
    // its face back from Lock or UnLock, called after SetSongInfo.
    if (!playable) {
        ViewKit::Show(ObjectPlay, false);
        ViewKit::Show(ObjectUnlock, false);
        ViewKit::Show(ObjectStarContainer, false);
        SetPlaying(false);
    }
}

void SelectSong::SetPlaying(bool playing) {
    // A request to show an unplayable song as playing is turned into false, so the caption falls
    // back to the listen text.
    mIsPlaying = playing && IsPlayable();
    if (TextListen)
        TextListen->SetText(mIsPlaying ? kPlayingText : kListenText);
}

std::string SelectSong::BestText(std::int64_t best) {
    return "BEST " + std::to_string(best);
}

void SelectSong::ShowBest(Text* caption, std::int64_t best) {
    if (!caption)
        return;
    ViewKit::Show(&caption->gameObject(), best > 0);
    caption->SetText(best > 0 ? BestText(best) : "");
}

void SelectSong::SetProgress(int star, std::int64_t best) {
    SetStar(star);
    ShowBest(TextBest, best);
}

void SelectSong::Lock() {
    ViewKit::Show(ObjectPlay, false);
    ViewKit::Show(ObjectUnlock, IsPlayable());
    // The caption an unlock hid shows again: a cell of the list shows one song after another,
    // and a locked one has to say how it is unlocked.
    if (ObjectWatchAds) {
        ObjectWatchAds->SetText(kWatchAdsText);
        ViewKit::Show(&ObjectWatchAds->gameObject(), true);
    }
    ViewKit::Show(ObjectStarContainer, false);
    // Set for an unplayable song too, although neither face shows then.
    mIsLocked = true;
}

void SelectSong::UnLock() {
    ViewKit::Show(ObjectPlay, IsPlayable());
    ViewKit::Show(ObjectUnlock, false);
    ViewKit::Show(ObjectStarContainer, IsPlayable());
    if (ObjectWatchAds)
        ViewKit::Show(&ObjectWatchAds->gameObject(), false);
    mIsLocked = false;
}

void SelectSong::SetStar(int star) {
    // With star at 2, indices 0 and 1 show and 2 hides; 0 or less hides all, and 3 or more shows
    // all.
    for (int i = 0; i < static_cast<int>(m_ObjectStars.size()); ++i)
        ViewKit::Show(m_ObjectStars[i], i < star);
}

void SelectSong::SetTag(const std::string& tag) {
    // Trimming serves only this comparison, which is case-sensitive: " hidden " hides the badge,
    // while another tag is shown with its spaces kept.
    if (Trimmed(tag) == "hidden") {
        ViewKit::Show(ObjectTag, false);
        return;
    }
    ViewKit::Show(ObjectTag, true);
    if (ObjectTagText)
        ObjectTagText->SetText(tag);
}

void SelectSong::Play(const std::string& /*location*/) {
    // Checked before the lock, so a locked song that cannot be played never leads to a video.
    if (!IsPlayable()) {
        Log::Info("SelectSong: " + mSongInfo->Name + " " + ReasonText(mSongInfo->Unplayable));
        return;
    }
    if (!mIsLocked) {
        ViewKit::SendEvent(engine(), "select_song");
        return;
    }
    if (Session)
        Session->ShowRewardVideoForUnlock(mSongInfo);
}

void SelectSong::Listen() {
    // A cell without a song passes this check too, so a subscriber can receive one whose
    // GetSongInfo is empty.
    if (IsPlayable() && onListen.HasSubscribers())
        onListen.Invoke(*this);
}

}  // namespace vt
