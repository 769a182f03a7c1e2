#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "content/ContentEnvelope.h"
#include "content/NoteTab.h"

namespace vt {

// What the game's own reader makes of a song file (a MIDI file, or a song content file opened
// with the content key once its signature verifies): every note-on with its track, channel,
// note, velocity, tick and time in seconds, and, for a tab, the note list the game would be
// handed.
class NoteInspector {
public:
    // What a song content file is opened with.
    struct Keys {
        ContentEnvelope::Key content{};
        ContentEnvelope::PublicKey publicKey{};
    };

    static std::optional<NoteTab> TabNamed(const std::string& name);
    static const char* TabName(NoteTab tab);

    static std::optional<nlohmann::json> Inspect(std::span<const std::uint8_t> file,
                                                 std::optional<NoteTab> tab,
                                                 const std::optional<Keys>& keys,
                                                 std::string& error);
    // A few lines for people: the file's shape and note counts.
    static std::string Summary(const nlohmann::json& report);
};

}  // namespace vt
