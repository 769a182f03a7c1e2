#include "platform/audio/Mp3Layout.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace vt {
namespace {

// libmpg123 trims its own decoder delay from the start of a song, with the encoder's.
constexpr long kDecoderDelay = 529;
constexpr size_t kReadBytes = 256 * 1024;

// The song's bytes as a stream that libmpg123 reads and seeks itself, so that it can index the
// frames and find a stretch's first frame.
struct MemoryStream {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

// Gives what is left when fewer than count bytes remain, and 0 at the end of the stream. The
// subtraction cannot wrap, because at never passes the size: reads are capped here and SeekStream
// refuses to go beyond it.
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
    // A refused seek leaves the position as it was, while landing exactly on the end is allowed.
    // In 1000 bytes, -128 from the end gives 872.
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
// stream's own rate and channels. It follows the stream through a change of format, unlike the
// decode from the start, so that the survey sees every frame of a song stitched together and
// the stretch with the change is the one refused.
Handle Open(MemoryStream& stream) {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    Handle handle(mpg123_new(nullptr, nullptr));
    if (!handle)
        return nullptr;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_param(handle.get(), MPG123_PREFRAMES, Mp3Layout::kFrameStep, 0);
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

bool Stopped(const std::atomic<bool>* flag) {
    return flag && flag->load(std::memory_order_relaxed);
}

}  // namespace

std::optional<Mp3Layout> Mp3Layout::Survey(std::span<const uint8_t> bytes,
                                           const Mp3Decoder::Limits& limits) {
    MemoryStream stream{bytes};
    Handle handle = Open(stream);
    if (!handle)
        return std::nullopt;
    Mp3Layout layout;
    int encoding = 0;
    mpg123_frameinfo info{};
    if (mpg123_getformat(handle.get(), &layout.rate, &layout.channels, &encoding) != MPG123_OK ||
        encoding != MPG123_ENC_SIGNED_16 || layout.channels < 1 || layout.channels > 2 ||
        layout.rate <= 0 || mpg123_info(handle.get(), &info) != MPG123_OK ||
        info.version != MPG123_1_0 || info.layer != 3) {
        return std::nullopt;
    }
    // Before the scan this length rests on the song's header; after it, on the frames counted, and
    // the two must agree. The bounds are in samples: 40 s at 44100 Hz is 1764000.
    const off_t announced = mpg123_length(handle.get());
    if (announced < static_cast<off_t>(kMinSeconds * layout.rate) ||
        announced > static_cast<off_t>(limits.maxSeconds * layout.rate) ||
        mpg123_scan(handle.get()) != MPG123_OK) {
        return std::nullopt;
    }
    // A song cut short, or with frames its header does not count, is the decode from the start's
    // to judge.
    layout.length = mpg123_length(handle.get());
    // Stays negative when the song does not tell its encoder delay; the samples trimmed off the
    // front are then unknown and no frame could be placed.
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
        mpg123_index(handle.get(), &offsets, &layout.mIndexStep, &fill) != MPG123_OK || fill == 0) {
        return std::nullopt;
    }
    // Copied, since the offsets belong to the handle, which is gone when Survey returns.
    layout.mIndex.assign(offsets, offsets + fill);
    return layout;
}

// The trimmed samples lie before sample 0, hence the clamp. With 1152 samples a frame and 1105
// trimmed (576 + 529), frame 0 starts at 0, frame 1 at 47 and frame 16 at 18432 - 1105 = 17327.
int64_t Mp3Layout::FrameStart(int64_t frame) const {
    return std::max<int64_t>(0, frame * samplesPerFrame - trimmed);
}

bool Mp3Layout::Decode(std::span<const uint8_t> bytes, int64_t from, int64_t to, int16_t* out,
                       const std::atomic<bool>* cancel, const std::atomic<bool>* failed) const {
    return Reader(*this, bytes).Decode(from, to, out, cancel, failed);
}

struct Mp3Layout::Reader::State {
    MemoryStream stream;
    Handle decoder;
};

Mp3Layout::Reader::Reader(const Mp3Layout& layout, std::span<const uint8_t> bytes)
    : mLayout(layout), mBytes(bytes) {}

Mp3Layout::Reader::~Reader() = default;

bool Mp3Layout::Reader::Begin(int64_t from) {
    mState = std::make_unique<State>();
    mState->stream.bytes = mBytes;
    mState->decoder = Open(mState->stream);
    if (!mState->decoder)
        return false;
    std::vector<off_t> index = mLayout.mIndex;
    mpg123_handle* decoder = mState->decoder.get();
    return mpg123_set_index(decoder, index.data(), mLayout.mIndexStep, index.size()) == MPG123_OK &&
           mpg123_seek(decoder, static_cast<off_t>(from), SEEK_SET) == from;
}

bool Mp3Layout::Reader::Decode(int64_t from, int64_t to, int16_t* out,
                               const std::atomic<bool>* cancel, const std::atomic<bool>* failed) {
    // Until this stretch has come whole, the handle is no place to go on from.
    const bool goesOn = mState && mAt == from;
    mAt = -1;
    if (!goesOn && !Begin(from))
        return false;
    mpg123_handle* decoder = mState->decoder.get();
    auto* target = reinterpret_cast<unsigned char*>(out);
    const size_t wanted = static_cast<size_t>(to - from) * mLayout.channels * sizeof(int16_t);
    size_t got = 0;
    while (got < wanted) {
        if (Stopped(failed) || Stopped(cancel))
            return false;
        size_t done = 0;
        const int code =
            mpg123_read(decoder, target + got, std::min(kReadBytes, wanted - got), &done);
        got += done;
        if (code == MPG123_NEW_FORMAT) {
            // A song stitched from other streams changes its format midway: those samples
            // would play at the wrong speed or in the wrong channels.
            long newRate = 0;
            int newChannels = 0, encoding = 0;
            mpg123_getformat(decoder, &newRate, &newChannels, &encoding);
            if (newRate != mLayout.rate || newChannels != mLayout.channels)
                return false;
        } else if (code != MPG123_OK) {
            break;
        }
    }
    if (got != wanted)
        return false;
    mAt = to;
    return true;
}

}  // namespace vt
