/*
 * Feeds interleaved stereo floats to LAME block by block and gathers the MP3 bytes in memory.
 * Start hands over a configured encoder or null, and its owning pointer closes it on every way
 * out. After the last block the encoder is flushed, and only then is the tag frame fetched and
 * written over the start of the result, because it describes the whole stream.
 */
#include "tools/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace vt {

namespace {

constexpr int Channels = 2;
constexpr std::size_t BlockFrames = 8192;

struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
using Lame = std::unique_ptr<lame_global_flags, LameDeleter>;

Lame Start(int rate) {
    Lame lame(lame_init());
    if (!lame) {
        return nullptr;
    }
    lame_set_in_samplerate(lame.get(), rate);
    lame_set_out_samplerate(lame.get(), rate);
    lame_set_num_channels(lame.get(), Channels);
    lame_set_VBR(lame.get(), vbr_default);
    lame_set_VBR_quality(lame.get(), 4.0f);
    // LAME would otherwise put an ID3 tag in front by itself, and the frame overwritten at the end
    // of Encode would no longer lie at offset 0.
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) {
        return nullptr;
    }
    return lame;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Mp3Encoder::Encode(std::span<const float> samples,
                                                            int rate, std::string& error) {
    Lame lame = Start(rate);
    if (!lame) {
        error = "the MP3 encoder does not take " + std::to_string(rate) + " Hz stereo";
        return std::nullopt;
    }
    std::vector<std::uint8_t> mp3;
    // LAME's own bound on what one call may write.
    std::vector<std::uint8_t> out(BlockFrames * 5 / 4 + 7200);
    const std::size_t frames = samples.size() / Channels;
    // The last block is shorter: 20000 frames go in as 8192, 8192 and 3616. Zero bytes written is
    // no failure, as LAME holds samples back until it can complete a frame.
    for (std::size_t first = 0; first < frames; first += BlockFrames) {
        const std::size_t count = std::min(BlockFrames, frames - first);
        const int written = lame_encode_buffer_interleaved_ieee_float(
            lame.get(), samples.data() + first * Channels, static_cast<int>(count), out.data(),
            static_cast<int>(out.size()));
        if (written < 0) {
            error = "the MP3 encoder failed (" + std::to_string(written) + ")";
            return std::nullopt;
        }
        mp3.insert(mp3.end(), out.begin(), out.begin() + written);
    }
    // Drains the samples LAME still holds; without it the end of the song would be missing.
    const int flushed = lame_encode_flush(lame.get(), out.data(), static_cast<int>(out.size()));
    if (flushed < 0) {
        error = "the MP3 encoder failed to finish";
        return std::nullopt;
    }
    mp3.insert(mp3.end(), out.begin(), out.begin() + flushed);
    // The encoder began with an empty frame that its tag now replaces.
    const std::size_t tag = lame_get_lametag_frame(lame.get(), out.data(), out.size());
    // LAME returns 0 when it has no tag, and the size it needs when the buffer is too small, so
    // the size is checked before copying.
    if (tag > 0 && tag <= out.size() && tag <= mp3.size()) {
        std::memcpy(mp3.data(), out.data(), tag);
    }
    return mp3;
}

}  // namespace vt
