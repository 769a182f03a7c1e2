#include "platform/audio/Mp3PieceDecoder.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/audio/Mp3Layout.h"

namespace vt {
namespace {

constexpr int kHelperNice = 10;

// Where each piece starts, the song's length last; empty when the pieces would not be whole.
std::vector<int64_t> PieceStarts(const Mp3Layout& layout) {
    const int64_t length = layout.length;
    const int64_t frames = layout.mpegFrames();
    const int pieces = static_cast<int>(
        std::clamp<int64_t>(length / static_cast<int64_t>(Mp3PieceDecoder::kMinPieceSeconds *
                                                          static_cast<double>(layout.rate)),
                            1, Mp3PieceDecoder::kMaxPieces));
    std::vector<int64_t> starts(pieces + 1, 0);
    for (int k = 1; k < pieces; ++k) {
        const int64_t frame = frames * k / pieces / Mp3Layout::kFrameStep * Mp3Layout::kFrameStep;
        starts[k] = layout.FrameStart(frame);
        if (starts[k] <= starts[k - 1])
            return {};
    }
    starts[pieces] = length;
    if (starts[pieces] <= starts[pieces - 1])
        return {};
    return starts;
}

// Decodes every piece, each on a thread of its own, into out; false unless all came whole.
bool DecodePieces(std::span<const uint8_t> bytes, const Mp3Layout& layout,
                  const std::vector<int64_t>& starts, int16_t* out,
                  const std::atomic<bool>* cancel) {
    std::atomic<bool> failed{false};
    const auto decode = [&](size_t k) {
        int16_t* into = out + starts[k] * layout.channels;
        if (!layout.Decode(bytes, starts[k], starts[k + 1], into, cancel, &failed))
            failed = true;
    };
    std::vector<std::thread> helpers;
    for (size_t k = 1; k + 1 < starts.size(); ++k) {
        helpers.emplace_back([&decode, k] {
            // The helpers give way to the frame loop and the renderer: a song loads in the
            // background of a smooth loading screen, on the cores they leave.
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kHelperNice);
            decode(k);
        });
    }
    decode(0);
    for (std::thread& helper : helpers)
        helper.join();
    return !failed;
}

}  // namespace

std::optional<Mp3Decoder::Result> Mp3PieceDecoder::TryDecode(std::span<const uint8_t> bytes,
                                                             const std::string& name,
                                                             const Mp3Decoder::Limits& limits,
                                                             const std::atomic<bool>* cancel) {
    const std::optional<Mp3Layout> layout = Mp3Layout::Survey(bytes, limits);
    if (!layout)
        return std::nullopt;
    const std::vector<int64_t> starts = PieceStarts(*layout);
    if (starts.empty())
        return std::nullopt;
    AudioClip::Samples samples(static_cast<size_t>(layout->length) * layout->channels);
    const bool whole = DecodePieces(bytes, *layout, starts, samples.data(), cancel);
    if (cancel && cancel->load())
        return Mp3Decoder::Result{nullptr, "cancelled"};
    if (!whole)
        return std::nullopt;
    auto clip = AudioClip::Create(name, std::move(samples), layout->channels,
                                  static_cast<int>(layout->rate));
    if (!clip)
        return std::nullopt;
    return Mp3Decoder::Result{std::move(clip), {}};
}

}  // namespace vt
