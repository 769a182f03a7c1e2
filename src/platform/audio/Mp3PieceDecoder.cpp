#include "platform/audio/Mp3PieceDecoder.h"

#include <mpg123.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vt {
namespace {

// libmpg123 trims its own decoder delay from the start of a song, with the encoder's.
constexpr long kDecoderDelay = 529;
// Piece starts and the frames decoded ahead of them.
constexpr int kFrameStep = 16;
constexpr size_t kReadBytes = 256 * 1024;
constexpr int kHelperNice = 10;

// The song's bytes as a stream that libmpg123 reads and seeks itself, so that it can index the
// frames and find a piece's first frame.
struct MemoryStream {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

mpg123_ssize_t ReadStream(void* handle, void* buffer, size_t count) {
    auto& stream = *static_cast<MemoryStream*>(handle);
    const size_t got = std::min(count, stream.bytes.size() - stream.at);
    std::memcpy(buffer, stream.bytes.data() + stream.at, got);
    stream.at += got;
    return static_cast<mpg123_ssize_t>(got);
}

off_t SeekStream(void* handle, off_t offset, int whence) {
    auto& stream = *static_cast<MemoryStream*>(handle);
    const off_t size = static_cast<off_t>(stream.bytes.size());
    const off_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<off_t>(stream.at)
                                            : size;
    const off_t at = base + offset;
    if (at < 0 || at > size)
        return -1;
    stream.at = static_cast<size_t>(at);
    return at;
}

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

// A handle on the stream, with the decode from the start's settings: 16-bit samples at the
// stream's own rate and channels, one stream only.
Handle Open(MemoryStream& stream) {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    Handle handle(mpg123_new(nullptr, nullptr));
    if (!handle)
        return nullptr;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_FRANKENSTEIN, 0);
    mpg123_param(handle.get(), MPG123_PREFRAMES, kFrameStep, 0);
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(handle.get(), ReadStream, SeekStream, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle.get(), &stream) != MPG123_OK) {
        return nullptr;
    }
    return handle;
}

// What the pieces need to know of the song, from one pass over its frame headers.
struct Layout {
    long rate = 0;
    int channels = 0;
    off_t length = 0;  // frames of samples, as the song's header announces them
    long samplesPerFrame = 0;
    long trimmed = 0;  // samples taken off the front (the encoder's and the decoder's delay)
    std::vector<off_t> index;
    off_t indexStep = 0;
};

std::optional<Layout> Survey(std::span<const uint8_t> bytes, const Mp3Decoder::Limits& limits) {
    MemoryStream stream{bytes};
    Handle handle = Open(stream);
    if (!handle)
        return std::nullopt;
    Layout layout;
    int encoding = 0;
    mpg123_frameinfo info{};
    if (mpg123_getformat(handle.get(), &layout.rate, &layout.channels, &encoding) != MPG123_OK ||
        encoding != MPG123_ENC_SIGNED_16 || layout.channels < 1 || layout.channels > 2 ||
        layout.rate <= 0 || mpg123_info(handle.get(), &info) != MPG123_OK ||
        info.version != MPG123_1_0 || info.layer != 3) {
        return std::nullopt;
    }
    const off_t announced = mpg123_length(handle.get());
    if (announced < static_cast<off_t>(2 * Mp3PieceDecoder::kMinPieceSeconds * layout.rate) ||
        announced > static_cast<off_t>(limits.maxSeconds * layout.rate) ||
        mpg123_scan(handle.get()) != MPG123_OK) {
        return std::nullopt;
    }
    // A song cut short, or with frames its header does not count, is the decode from the start's
    // to judge.
    layout.length = mpg123_length(handle.get());
    long delay = -1;
    double unused = 0;
    if (layout.length != announced ||
        mpg123_getstate(handle.get(), MPG123_ENC_DELAY, &delay, &unused) != MPG123_OK ||
        delay < 0) {
        return std::nullopt;
    }
    layout.trimmed = delay + kDecoderDelay;
    layout.samplesPerFrame = mpg123_spf(handle.get());
    off_t* offsets = nullptr;
    size_t fill = 0;
    if (layout.samplesPerFrame <= 0 ||
        mpg123_index(handle.get(), &offsets, &layout.indexStep, &fill) != MPG123_OK || fill == 0) {
        return std::nullopt;
    }
    layout.index.assign(offsets, offsets + fill);
    return layout;
}

// Decodes samples [from, to) of the song into out; false unless they all came.
bool DecodePiece(std::span<const uint8_t> bytes, const Layout& layout, off_t from, off_t to,
                 int16_t* out, const std::atomic<bool>* cancel, const std::atomic<bool>& failed) {
    MemoryStream stream{bytes};
    Handle handle = Open(stream);
    if (!handle)
        return false;
    std::vector<off_t> index = layout.index;
    if (mpg123_set_index(handle.get(), index.data(), layout.indexStep, index.size()) != MPG123_OK ||
        mpg123_seek(handle.get(), from, SEEK_SET) != from) {
        return false;
    }
    auto* target = reinterpret_cast<unsigned char*>(out);
    const size_t wanted = static_cast<size_t>(to - from) * layout.channels * sizeof(int16_t);
    size_t got = 0;
    while (got < wanted) {
        if (failed.load(std::memory_order_relaxed) ||
            (cancel && cancel->load(std::memory_order_relaxed))) {
            return false;
        }
        size_t done = 0;
        const int code =
            mpg123_read(handle.get(), target + got, std::min(kReadBytes, wanted - got), &done);
        got += done;
        if (code == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            if (rate != layout.rate || channels != layout.channels)
                return false;
        } else if (code != MPG123_OK) {
            break;
        }
    }
    return got == wanted;
}

}  // namespace

std::optional<Mp3Decoder::Result> Mp3PieceDecoder::TryDecode(std::span<const uint8_t> bytes,
                                                             const std::string& name,
                                                             const Mp3Decoder::Limits& limits,
                                                             const std::atomic<bool>* cancel) {
    const std::optional<Layout> layout = Survey(bytes, limits);
    if (!layout)
        return std::nullopt;
    const off_t length = layout->length;
    const off_t frames = (length + layout->trimmed) / layout->samplesPerFrame;
    const int pieces = static_cast<int>(std::clamp<off_t>(
        length / static_cast<off_t>(kMinPieceSeconds * layout->rate), 1, kMaxPieces));
    std::vector<off_t> starts(pieces + 1, 0);
    for (int k = 1; k < pieces; ++k) {
        const off_t frame = frames * k / pieces / kFrameStep * kFrameStep;
        starts[k] = frame * layout->samplesPerFrame - layout->trimmed;
        if (starts[k] <= starts[k - 1])
            return std::nullopt;
    }
    starts[pieces] = length;
    if (starts[pieces] <= starts[pieces - 1])
        return std::nullopt;

    AudioClip::Samples samples(static_cast<size_t>(length) * layout->channels);
    std::atomic<bool> failed{false};
    const auto decode = [&](int k) {
        if (!DecodePiece(bytes, *layout, starts[k], starts[k + 1],
                         samples.data() + starts[k] * layout->channels, cancel, failed)) {
            failed = true;
        }
    };
    std::vector<std::thread> helpers;
    for (int k = 1; k < pieces; ++k) {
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
    if (cancel && cancel->load())
        return Mp3Decoder::Result{nullptr, "cancelled"};
    if (failed)
        return std::nullopt;
    auto clip = AudioClip::Create(name, std::move(samples), layout->channels,
                                  static_cast<int>(layout->rate));
    if (!clip)
        return std::nullopt;
    return Mp3Decoder::Result{std::move(clip), {}};
}

}  // namespace vt
