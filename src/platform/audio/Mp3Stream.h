#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Mp3Layout.h"
#include "platform/audio/PcmSource.h"

namespace vt {

// A long song's samples decoded from its MP3 file as it plays: the file stays in memory
// (compressed, a tenth of its samples) with a few blocks of samples around each place that is
// read. A thread of its own decodes the blocks ahead of what readers said they will reach
// (Prefetch); a block asked for before it is ready is decoded there and then, so what a reader
// gets never depends on the timing. Blocks start where Mp3Layout can start a decode, so they
// hold the samples a decode from the start gives. Open decodes the whole song once (in pieces,
// side by side) to see that every block will come out whole, and refuses a song that will not.
class Mp3Stream : public PcmSource {
public:
    // MPEG frames a block holds (1.7 s at 44.1 kHz), blocks decoded ahead of a reader, and the
    // most blocks held at once.
    static constexpr int64_t kBlockFrames = 4 * Mp3Layout::kFrameStep;
    static constexpr int kAhead = 2;
    static constexpr size_t kMostHeld = 8;

    // Null when the song has no layout or does not decode whole, and the bytes are left as they
    // were; a stream takes them. cancel (may be null) stops the check early.
    static std::shared_ptr<Mp3Stream> Open(std::vector<uint8_t>&& bytes,
                                           const Mp3Decoder::Limits& limits,
                                           const std::atomic<bool>* cancel = nullptr);
    ~Mp3Stream() override;

    int rate() const { return static_cast<int>(mLayout.rate); }
    PcmBlock BlockAt(int64_t frame) const override;
    void Prefetch(int64_t frame) const override;

    // Blocks held now, whether the block of a frame is one, and blocks a reader had to wait for
    // since the stream was opened.
    size_t heldBlocks() const;
    bool Holds(int64_t frame) const;
    int64_t waitedBlocks() const { return mCache.waited; }

private:
    Mp3Stream(std::vector<uint8_t> bytes, Mp3Layout layout);

    int64_t BlockOf(int64_t frame) const;
    int64_t BlockStart(int64_t block) const;
    // The block decoded, with no lock held: silence, with a log line, if it fails after all.
    PcmBlock Decode(int64_t block) const;
    void Work() const;

    struct Held {
        PcmBlock block;
        uint64_t used = 0;  // when it was last read or wanted, on the cache's own count
    };
    // What reading changes: the blocks held and the decoding thread's orders.
    struct Cache {
        std::mutex mutex;
        std::condition_variable wake;
        std::map<int64_t, Held> held;
        uint64_t tick = 0;
        std::optional<int64_t> wanted;  // a block a reader will reach, not yet seen to
        std::thread thread;
        std::atomic<bool> stopping{false};
        std::atomic<int64_t> waited{0};

        // Keeps a block decoded by either thread, unless the other kept it first, and lets go
        // of the longest unused beyond kMostHeld; under the lock.
        PcmBlock Keep(int64_t index, PcmBlock decoded);
        const PcmBlock* Touch(int64_t index);
    };

    const std::vector<uint8_t> mBytes;
    const Mp3Layout mLayout;
    const int64_t mBlocks;
    mutable Cache mCache;
};

}  // namespace vt
