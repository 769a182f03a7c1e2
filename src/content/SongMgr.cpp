#include "content/SongMgr.h"

#include <stdexcept>

#include "foundations/Config.h"
#include "foundations/SongData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

// A catalogue text is a JSON object with a "List" array; anything else is not one.
bool IsCatalogue(const std::string& text) {
    const auto parsed = JsonText::Parse(text);
    return parsed.value && parsed.value->is_object() && parsed.value->contains("List") &&
           (*parsed.value)["List"].is_array();
}

SongListRef ToList(const SongData& data) {
    auto list = std::make_shared<SongVector>();
    for (const SongInfo& song : data.List)
        list->push_back(std::make_shared<SongInfo>(song));
    return list;
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    items.push_back(text.substr(start));
    return items;
}

}  // namespace

void SongMgr::LoadSong(const std::string& data) {
    std::string text = data;
    if (!IsCatalogue(text)) {
        Log::Error(
            "Songs: the catalogue text is not a JSON object with a \"List\" array; using "
            "the packaged catalogue");
        const auto packaged = application().LoadPackagedText("Songs");
        text = packaged && IsCatalogue(*packaged) ? *packaged : "";
        if (text.empty())
            Log::Error("Songs: the packaged catalogue cannot be read; no songs");
    }
    const SongData songs = text.empty() ? SongData{} : SongData::FromJsonText(text);
    SongList = ToList(songs);
    SongListDefault = ToList(songs);  // equal values, records of its own
}

void SongMgr::SetSong(int index, const SongInfo& song) {
    SongInfo& record = *SongList->at(index);
    record.Locked = song.Locked;
    record.Score = song.Score;
    record.Star = song.Star;
    record.Percent = song.Percent;
    record.Completed = song.Completed;
    if (!song.Tag.empty())
        record.Tag = song.Tag;
}

SongRef SongMgr::GetSong(int index) const {
    if (!SongList)
        throw std::out_of_range("the catalogue is not loaded");
    return SongList->at(index);
}

SongRef SongMgr::GetSongDefaultById(const std::string& id) const {
    if (!SongListDefault)
        return nullptr;
    for (const SongRef& song : *SongListDefault) {
        if (song->Id == id)
            return song;
    }
    return nullptr;
}

int SongMgr::GetSongIndexById(const std::string& id) const {
    if (!SongList)
        return 0;
    for (size_t i = 0; i < SongList->size(); ++i) {
        if ((*SongList)[i]->Id == id)
            return static_cast<int>(i);
    }
    return 0;
}

bool SongMgr::Matches(const std::string& rule, const SongInfo& song) {
    const bool isNew = song.IsNew();
    if (rule == "video_new")
        return song.Locked && song.Diamond == 0 && isNew;
    if (rule == "diamond_new")
        return song.Locked && song.Diamond > 0 && isNew;
    if (rule == "video")
        return song.Locked && song.Diamond == 0 && !isNew;
    if (rule == "diamond")
        return song.Locked && song.Diamond > 0 && !isNew;
    if (rule == "uncomplete")
        return !song.Locked && !song.Completed;
    return false;  // an unknown rule finds nothing
}

SongRef SongMgr::GetSuggestSongs(const SongRef& /*songInfo*/) const {
    if (IsEmpty())
        return nullptr;
    const SongVector candidates = *SongList;
    for (const std::string& rule : SplitAtCommas(Config::Remote.SuggestSong.Order)) {
        for (const SongRef& song : candidates) {
            if (Matches(rule, *song))
                return song;
        }
    }
    return candidates[random().Range(0, static_cast<int>(candidates.size()))];
}

int SongMgr::GetCompleteSongCount() const {
    int count = 0;
    if (SongList) {
        for (const SongRef& song : *SongList)
            count += song->Completed ? 1 : 0;
    }
    return count;
}

}  // namespace vt
