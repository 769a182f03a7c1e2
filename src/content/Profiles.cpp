/*
 * Converts the player's progress to JSON text and back through the plain Stored form, so the
 * shared song records are copied out and never altered here.
 */
#include "content/Profiles.h"

#include "foundations/JsonRecord.h"
#include "platform/engine/JsonText.h"

namespace vt {

std::string Profiles::ToJsonText() const {
    Stored stored{LastSongId, IsFirstLaunch, {}};
    if (Songs) {
        for (const SongRef& song : *Songs)
            stored.Songs.push_back(*song);
    }
    stored.Songs.insert(stored.Songs.end(), Absent.begin(), Absent.end());
    return JsonRecord::ToText(stored);
}

std::optional<Profiles::Stored> Profiles::FromJsonText(const std::string& text) {
    const auto parsed = JsonText::Parse(text);
    // The order of these tests matters: the "Songs" lookups run only on a value known to be an
    // object.
    if (!parsed.value || !parsed.value->is_object() || !parsed.value->contains("Songs") ||
        !(*parsed.value)["Songs"].is_array()) {
        return std::nullopt;
    }
    Stored stored;
    JsonRecord::ReadLogged(*parsed.value, "profiles", stored);
    return stored;
}

}  // namespace vt
