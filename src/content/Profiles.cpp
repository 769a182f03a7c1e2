/*
 * Turns the player's progress into the text of one JSON object and back. On the way out, each
 * listed song is paired with its delivered record, SongProgress decides whether the difference
 * earns a row, and the absent songs' rows follow as they were kept. On the way in, the array that
 * is present tells the form, "Progress" winning over "Songs" when both are there. The result is a
 * Stored that has not touched a song yet; a caller matches it to songs by key through Find.
 */
#include "content/Profiles.h"

#include <unordered_map>

#include "foundations/JsonRecord.h"
#include "platform/engine/JsonText.h"

namespace vt {
namespace {

// The members the two stored forms share, and the song records of the form before.
struct Head {
    std::string LastSongId;
    bool IsFirstLaunch = true;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("LastSongId", self.LastSongId);
        visit("IsFirstLaunch", self.IsFirstLaunch);
    }
};

struct OldForm {
    std::vector<SongInfo> Songs;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("Songs", self.Songs);
    }
};

bool IsArray(const nlohmann::json& object, const char* member) {
    const auto found = object.find(member);
    return found != object.end() && found->is_array();
}

// The delivered record of each listed song: the one at the same place, as the lists usually
// are, else the one of its id.
class Delivered {
public:
    explicit Delivered(const SongVector& list) : mList(list) {}

    // The index by id is built at the first song that is not at its own place, so lists that are
    // in step cost no hashing. try_emplace keeps the first record when an id is listed twice.
    const SongInfo* Of(std::size_t at, const SongInfo& song) {
        if (at < mList.size() && mList[at] && mList[at]->Id == song.Id)
            return mList[at].get();
        if (mById.empty()) {
            for (const SongRef& delivered : mList) {
                if (delivered)
                    mById.try_emplace(delivered->Id, delivered.get());
            }
        }
        const auto found = mById.find(song.Id);
        return found == mById.end() ? nullptr : found->second;
    }

private:
    const SongVector& mList;
    // The keys are views into the Id strings of the records in mList, so neither the list nor
    // those ids may change while this object lives.
    std::unordered_map<std::string_view, const SongInfo*> mById;
};

}  // namespace

std::string Profiles::ToJsonText(const SongVector& delivered) const {
    nlohmann::json rows = nlohmann::json::array();
    if (Songs) {
        Delivered lookup(delivered);
        for (std::size_t i = 0; i < Songs->size(); ++i) {
            // The place i counts null entries too, so a skipped one does not shift the songs after
            // it against the delivered list.
            const SongRef& song = (*Songs)[i];
            if (!song)
                continue;
            if (const auto progress = SongProgress::Of(*song, lookup.Of(i, *song)))
                rows.push_back(progress->Row());
        }
    }
    for (const SongProgress& absent : Absent)
        rows.push_back(absent.Row());
    nlohmann::json text = nlohmann::json::object();
    text["LastSongId"] = LastSongId;
    text["IsFirstLaunch"] = IsFirstLaunch;
    text["Progress"] = std::move(rows);
    return JsonText::Dump(text);
}

const SongProgress* Profiles::Stored::Find(std::string_view id) const {
    // Rows hold keys, not ids: an id that is too long or not plain text is stored as a digest, so
    // the search has to convert it in the same way.
    const std::string key = SongProgress::KeyOf(id);
    for (const SongProgress& progress : Progress) {
        if (progress.Key == key)
            return &progress;
    }
    return nullptr;
}

std::optional<Profiles::Stored> Profiles::FromJsonText(const std::string& text) {
    const auto parsed = JsonText::Parse(text);
    if (!parsed.value || !parsed.value->is_object())
        return std::nullopt;
    const nlohmann::json& object = *parsed.value;
    const bool today = IsArray(object, "Progress");
    if (!today && !IsArray(object, "Songs"))
        return std::nullopt;
    Head head;
    JsonRecord::ReadLogged(object, "profiles", head);
    Stored stored;
    stored.LastSongId = std::move(head.LastSongId);
    stored.IsFirstLaunch = head.IsFirstLaunch;
    if (!today) {
        OldForm old;
        JsonRecord::ReadLogged(object, "profiles", old);
        stored.OldSongs = std::move(old.Songs);
        return stored;
    }
    // The const operator[] needs the member to exist, which the check for today's form has
    // established. A row that fails is counted and passed over, so it costs no other song its
    // progress.
    for (const nlohmann::json& row : object["Progress"]) {
        if (auto progress = SongProgress::FromRow(row))
            stored.Progress.push_back(std::move(*progress));
        else
            ++stored.damagedRows;
    }
    return stored;
}

}  // namespace vt
