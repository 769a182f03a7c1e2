#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "content/NoteData.h"

namespace vt {

// What a song may be, shared by the content tool and the game so that the game refuses what the
// tool would: a song content file of at most 64 MiB, a song of at most an hour (its chart and its
// audio alike), and no note after the audio has ended. A note may come a little after the last
// decoded sample (NoteAfterAudioSeconds): a chart note that ends the music sits on its last
// sound, and the encoder's padding and the decoder's frames move the end by a few milliseconds.
class ContentLimits {
public:
    static constexpr std::uint64_t MaxFileBytes = std::uint64_t{64} << 20;
    static constexpr double LongestSongSeconds = 60 * 60;
    static constexpr double NoteAfterAudioSeconds = 1;

    // Why a song content file of that size is refused; nothing when it is not.
    static std::optional<std::string> CheckFileSize(std::uint64_t bytes);
    // Why a chart whose notes are in time order is refused: a note after the hour; nothing
    // when it is not.
    static std::optional<std::string> CheckChart(std::span<const NoteData> notes);
    // Why audio of that length is refused: longer than an hour.
    static std::optional<std::string> CheckAudio(double audioSeconds);
    // Why a chart is refused for the audio it is played with: a note after the audio's end
    // (with the margin).
    static std::optional<std::string> CheckChartAgainstAudio(std::span<const NoteData> notes,
                                                             double audioSeconds);
};

}  // namespace vt
