/*
 * Checks file size, chart and audio against the shared limits. Each check returns nothing on a
 * pass or a readable reason, and a value exactly on a limit passes.
 */
#include "content/ContentLimits.h"

#include <cstdio>

namespace vt {

namespace {

std::string Seconds(double seconds) {
    char text[48];
    // Rounds to a tenth, so 3600.04 reads as "3600.0 s" in a refusal.
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

}  // namespace

std::optional<std::string> ContentLimits::CheckFileSize(std::uint64_t bytes) {
    if (bytes <= MaxFileBytes)
        return std::nullopt;
    return "the song content file has " + std::to_string(bytes) + " bytes, over the limit of " +
           std::to_string(MaxFileBytes);
}

std::optional<std::string> ContentLimits::CheckChart(std::span<const NoteData> notes) {
    // An empty chart passes, and back() must not be called on it.
    if (notes.empty())
        return std::nullopt;
    const double last = notes.back().timeAppear;
    // Written so that a time that is no number is refused too.
    if (last <= LongestSongSeconds)
        return std::nullopt;
    return "the chart's last note comes at " + Seconds(last) + "; a song lasts at most an hour";
}

std::optional<std::string> ContentLimits::CheckAudio(double audioSeconds) {
    // A length that is not a number fails this comparison and is refused.
    if (audioSeconds <= LongestSongSeconds)
        return std::nullopt;
    return "the audio lasts " + Seconds(audioSeconds) + "; a song lasts at most an hour";
}

std::optional<std::string> ContentLimits::CheckChartAgainstAudio(std::span<const NoteData> notes,
                                                                 double audioSeconds) {
    if (notes.empty())
        return std::nullopt;
    const double last = notes.back().timeAppear;
    // With 180 s of audio, a last note at 181 s passes and one at 181.5 s does not.
    if (last <= audioSeconds + NoteAfterAudioSeconds)
        return std::nullopt;
    return "the chart's last note comes at " + Seconds(last) + ", after the audio ends at " +
           Seconds(audioSeconds);
}

}  // namespace vt
