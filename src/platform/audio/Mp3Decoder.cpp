/*
 * Turns the bytes of an MP3 file into an audio clip, or into a reason why not. TryOpen first tries
 * a clip that decodes as it plays, when the limits allow that, and otherwise falls through to
 * TryDecode. That one refuses bad sizes, offers the song to the piece decoder, and last decodes it
 * from start to end on the calling thread. There StreamDecoder feeds libmpg123, learns the format
 * before it takes samples, and leaves its samples and counts for TryDecode to check against the
 * announced length.
 */
#include "platform/audio/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/audio/Mp3PieceDecoder.h"
#include "platform/audio/Mp3Stream.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

// The input goes to the decoder in pieces as it asks for them, so it is never copied whole.
constexpr size_t kFeedBytes = 64 * 1024;

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

Mp3Decoder::Result Fail(std::string reason) {
    return {nullptr, std::move(reason)};
}

// A handle that puts out 16-bit samples at the stream's own rate and channel count, and that
// keeps to one stream: no change of format halfway, no decoding past the announced end.
Handle OpenHandle(std::string& error) {
    // libmpg123's setup must come before the first handle; should two threads decode at once, the
    // later one waits here until it is done.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int code = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &code));
    if (!handle) {
        error = std::string("decoder unavailable: ") + mpg123_plain_strerror(code);
        return nullptr;
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_FRANKENSTEIN, 0);
    // A new handle accepts many output encodings. Clearing them and allowing just 16-bit at each
    // rate keeps libmpg123 from choosing another, which Append would misread as int16_t.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) {
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open_feed(handle.get()) != MPG123_OK) {
        error = std::string("decoder unavailable: ") + mpg123_strerror(handle.get());
        return nullptr;
    }
    return handle;
}

// Decodes one stream frame by frame into samples, checking the limits as it goes.
class StreamDecoder {
public:
    StreamDecoder(mpg123_handle* handle, std::span<const uint8_t> bytes,
                  const Mp3Decoder::Limits& limits, const std::atomic<bool>* cancel)
        : mHandle(handle), mBytes(bytes), mLimits(limits), mCancel(cancel) {}

    // Empty on success.
    std::string Run();

    AudioClip::Samples samples;
    long rate = 0;
    int channels = 0;
    int64_t announcedFrames = -1;  // from the stream's header, when it has one

private:
    std::string OnNewFormat();
    std::string Append(const unsigned char* audio, size_t bytes);
    // In frames, not samples, and 0 until the rate is known, so it means something only after
    // OnNewFormat has succeeded.
    int64_t maxFrames() const { return static_cast<int64_t>(mLimits.maxSeconds * rate); }

    mpg123_handle* mHandle;
    std::span<const uint8_t> mBytes;
    const Mp3Decoder::Limits& mLimits;
    const std::atomic<bool>* mCancel;
    // Bytes already handed to the decoder; reaching mBytes.size() is how Run knows the input has
    // ended.
    size_t mFed = 0;
};

// Each turn asks for one frame and acts on the answer: feed another piece, take the format, keep
// the samples, or end. Samples gathered before an error stay in the object, so the returned string
// must be checked first.
std::string StreamDecoder::Run() {
    for (long frame = 0;; ++frame) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int code = mpg123_decode_frame(mHandle, &number, &audio, &bytes);
        if (code == MPG123_NEED_MORE) {
            // Wanting more when all has been fed is the normal end of a fed stream, not an error.
            // A file cut short ends here too; TryDecode tells the two apart by the frame count.
            if (mFed == mBytes.size())
                return {};
            const size_t piece = std::min(kFeedBytes, mBytes.size() - mFed);
            if (mpg123_feed(mHandle, mBytes.data() + mFed, piece) != MPG123_OK) {
                return mpg123_strerror(mHandle);
            }
            mFed += piece;
        } else if (code == MPG123_NEW_FORMAT) {
            if (std::string error = OnNewFormat(); !error.empty())
                return error;
        } else if (code == MPG123_OK) {
            if (std::string error = Append(audio, bytes); !error.empty())
                return error;
        } else if (code == MPG123_DONE) {
            return {};
        } else {
            return mpg123_strerror(mHandle);
        }
        // Looked at on turn 0 and each 64th after it. Turns that only feed input count as well, so
        // a flag set beforehand stops the decode before much work is done.
        if (mCancel && (frame & 63) == 0 && mCancel->load(std::memory_order_relaxed)) {
            return "cancelled";
        }
    }
}

std::string StreamDecoder::OnNewFormat() {
    int encoding = 0;
    // A rate other than 0 means a format was already taken. The samples so far are in that format,
    // and one clip has room for just one rate and channel count.
    if (rate != 0)
        return "the stream changes its format";
    if (mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels < 1 || channels > 2 || encoding != MPG123_ENC_SIGNED_16) {
        return "unsupported sample format";
    }
    // Fed piece by piece, the decoder knows the length only from the stream's own header.
    const off_t length = mpg123_length(mHandle);
    int64_t expected = 0;
    if (length > 0) {
        announcedFrames = length;
        expected = length;
    } else {
        mpg123_frameinfo info{};
        if (mpg123_info(mHandle, &info) == MPG123_OK && info.bitrate > 0) {
            // Bytes times 8 over bits per second gives seconds, times rate gives frames, plus 2%
            // to spare: 4,000,000 bytes at 128 kbit/s are 250 s, so 11,245,500 frames at 44100 Hz.
            // It guides only the reservation, as a variable bitrate can make it wrong.
            expected = static_cast<int64_t>(static_cast<double>(mBytes.size()) * 8 /
                                            (info.bitrate * 1000.0) * rate * 1.02);
        }
    }
    if (announcedFrames > maxFrames()) {
        return "the stream announces " + std::to_string(announcedFrames / rate) +
               " s, more than the limit of " +
               std::to_string(static_cast<int>(mLimits.maxSeconds)) + " s";
    }
    // The cap matters for the estimate, which unlike an announced length is not refused when too
    // long.
    samples.reserve(static_cast<size_t>(std::min(expected, maxFrames()) * channels));
    return {};
}

std::string StreamDecoder::Append(const unsigned char* audio, size_t bytes) {
    // Without a format channels is still 0, and the division below would fail.
    if (rate == 0 || bytes == 0)
        return {};
    const size_t count = bytes / sizeof(int16_t);
    if (static_cast<int64_t>((samples.size() + count) / channels) > maxFrames()) {
        return "longer than the limit of " + std::to_string(static_cast<int>(mLimits.maxSeconds)) +
               " s";
    }
    // Grow in quarters, not doubles, when the length estimate fell short.
    if (samples.size() + count > samples.capacity()) {
        samples.reserve(
            std::max(samples.size() + count, samples.capacity() + samples.capacity() / 4));
    }
    const auto* first = reinterpret_cast<const int16_t*>(audio);
    // Copied at once, since the decoder reuses its buffer for the next frame.
    samples.insert(samples.end(), first, first + count);
    return {};
}

}  // namespace

std::shared_ptr<AudioClip> Mp3Decoder::Decode(std::span<const uint8_t> bytes,
                                              const std::string& name) {
    return Decode(bytes, name, Limits());
}

std::shared_ptr<AudioClip> Mp3Decoder::Decode(std::span<const uint8_t> bytes,
                                              const std::string& name, const Limits& limits) {
    Result result = TryDecode(bytes, name, limits);
    if (!result.clip)
        Log::Warning("Mp3 decode failed for " + name + ": " + result.error);
    return result.clip;
}

namespace {

std::optional<std::string> Refusal(std::span<const uint8_t> bytes,
                                   const Mp3Decoder::Limits& limits) {
    if (bytes.empty())
        return "the file is empty";
    if (bytes.size() > limits.maxInputBytes) {
        return "the file has " + std::to_string(bytes.size()) + " bytes, more than the limit of " +
               std::to_string(limits.maxInputBytes);
    }
    return std::nullopt;
}

}  // namespace

Mp3Decoder::Result Mp3Decoder::TryOpen(std::vector<uint8_t> bytes, const std::string& name,
                                       const Limits& limits, const std::atomic<bool>* cancel) {
    if (limits.stream && !Refusal(bytes, limits)) {
        // A song that does not stream keeps its bytes for the decode below.
        if (auto stream = Mp3Stream::Open(std::move(bytes), limits, name, cancel)) {
            // Read before the call, because the stream may already have been moved from by the
            // time another argument is evaluated.
            const int rate = stream->rate();
            return {AudioClip::Create(name, std::move(stream), rate), {}};
        }
    }
    // A cancelled check ends there too: the decode says "cancelled" at once.
    return TryDecode(bytes, name, limits, cancel);
}

Mp3Decoder::Result Mp3Decoder::TryDecode(std::span<const uint8_t> bytes, const std::string& name,
                                         const Limits& limits, const std::atomic<bool>* cancel) {
    if (std::optional<std::string> refusal = Refusal(bytes, limits))
        return Fail(std::move(*refusal));
    if (limits.inPieces) {
        // An empty optional means the song does not suit pieces and is decoded below; a result,
        // "cancelled" included, is final.
        if (std::optional<Result> pieces = Mp3PieceDecoder::TryDecode(bytes, name, limits, cancel))
            return std::move(*pieces);
    }
    std::string error;
    Handle handle = OpenHandle(error);
    if (!handle)
        return Fail(error);
    StreamDecoder stream(handle.get(), bytes, limits, cancel);
    error = stream.Run();
    if (!error.empty())
        return Fail(error);
    // Input in which no format was found leaves channels at 0 and counts as no frames.
    const int64_t frames =
        stream.channels > 0 ? static_cast<int64_t>(stream.samples.size()) / stream.channels : 0;
    if (frames == 0)
        return Fail("no MPEG audio found");
    // A download cut off early still decodes; its header tells how long it should have been.
    const int64_t slack = std::max(mpg123_spf(handle.get()), 0);
    // One MPEG frame may be missing: with 1152 samples per frame and 1,000,000 announced, 998,848
    // pass and 998,847 do not.
    if (stream.announcedFrames > 0 && frames + slack < stream.announcedFrames) {
        return Fail("truncated: " + std::to_string(frames) + " of " +
                    std::to_string(stream.announcedFrames) + " frames");
    }
    // Shrinking may copy all the samples, so up to 5% of spare room is left alone; the estimate's
    // 2% stays within that.
    if (stream.samples.capacity() > stream.samples.size() + stream.samples.size() / 20) {
        stream.samples.shrink_to_fit();
    }
    auto clip = AudioClip::Create(name, std::move(stream.samples), stream.channels,
                                  static_cast<int>(stream.rate));
    if (!clip)
        return Fail("unusable decoded format");
    return {std::move(clip), {}};
}

}  // namespace vt
