#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Mp3Layout.h"
#include "platform/audio/PcmSource.h"

namespace vt {

// A long song's samples decoded from its MP3 file as it plays: the file stays in memory
// (compressed, a tenth of its samples) with a few blocks of samples around each place that is
// read. Open surveys the frame headers and decodes the first block, so a song is ready to play
// at once; a thread of its own then decodes the blocks ahead of each reader, the one a reader
// will reach first always first, and each block is checked as it is decoded. Blocks start where
// Mp3Layout can start a decode, so they hold the samples a decode from the start gives, and the
// blocks of a song played through follow one decode, each decoded once.
//
// Reading never decodes nor waits (BlockAt): a block asked for before it is made plays as
// silence, and is counted and logged once it is made. A block that does not decode (a song
// damaged, or stitched from another stream, in its middle) plays as silence for its length,
// logged once; a song whose first block does not decode is refused.
class Mp3Stream : public PcmSource {
public:
    // MPEG frames a block holds (1.7 s at 44.1 kHz), blocks decoded ahead of a reader's, and the
    // most blocks held at once besides those the readers need.
    static constexpr int64_t kBlockFrames = 4 * Mp3Layout::kFrameStep;
    static constexpr int kAhead = 2;
    static constexpr size_t kMostHeld = 8;

    // Null when the song has no layout or its first block does not decode, and the bytes are left
    // as they were; a stream takes them. name goes into log lines; cancel (may be null) stops the
    // first block's decode early.
    static std::shared_ptr<Mp3Stream> Open(std::vector<uint8_t>&& bytes,
                                           const Mp3Decoder::Limits& limits,
                                           const std::string& name = "song",
                                           const std::atomic<bool>* cancel = nullptr);
    ~Mp3Stream() override;

    int rate() const { return static_cast<int>(mLayout.rate); }
    // Blocks in the song, and the first frame of one (the song's length past the last).
    int64_t blocks() const { return mBlocks; }
    int64_t BlockStart(int64_t block) const;
    PcmBlock BlockAt(int64_t frame) const override;
    PcmBlock AwaitBlock(int64_t frame) const override;
    int NewReader() const override;
    void Prefetch(int reader, int64_t frame) const override;
    void EndReader(int reader) const override;

    // Blocks held now, and whether the block of a frame is one.
    size_t heldBlocks() const;
    bool Holds(int64_t frame) const;
    // Blocks asked for before they were made, blocks decoded (the first block's included), and
    // blocks that did not decode, since the stream was opened.
    int64_t missedBlocks() const;
    int64_t decodedBlocks() const;
    int64_t damagedBlocks() const;

private:
    Mp3Stream(std::vector<uint8_t> bytes, Mp3Layout layout, std::string name);

    int64_t BlockOf(int64_t frame) const;
    PcmBlock Place(int64_t block) const;  // the block's extent, without samples
    // The block decoded on the calling thread with no lock held; silence for a block that does
    // not decode, and ok false the first time.
    PcmBlock Decode(int64_t block, const std::atomic<bool>* cancel, bool& ok) const;
    void Work() const;

    struct Held {
        PcmBlock block;
        uint64_t used = 0;  // when it was last read or kept, on the cache's own count
    };
    // What reading changes, under its lock: the blocks held and what the readers need.
    struct Cache {
        std::mutex mutex;
        std::condition_variable wake;  // the decoding thread's
        std::condition_variable made;  // a reader awaiting a block
        std::map<int64_t, Held> held;
        std::map<int, int64_t> readers;  // each reader's next frame
        std::map<int64_t, int> awaited;  // blocks readers wait for, and how many of them
        std::set<int64_t> missed;        // blocks asked for before they were made
        std::set<int64_t> damaged;       // blocks that did not decode (logged)
        uint64_t tick = 0;
        int lastReader = 0;
        int64_t misses = 0;
        int64_t decoded = 0;
        std::thread thread;
        std::atomic<bool> stopping{false};

        const PcmBlock* Touch(int64_t index);
    };

    // Under the lock: the block to decode next (what a reader waits for, else the first a reader
    // will reach that is not made), whether a reader needs a block soon, keeping a decoded block
    // (and letting go of the longest unused beyond kMostHeld; true if a reader missed it), and
    // the decoding thread started.
    std::optional<int64_t> NextToDecode() const;
    bool Needed(int64_t index) const;
    bool Keep(int64_t index, PcmBlock block) const;
    void StartThread() const;

    std::vector<uint8_t> mBytes;
    const Mp3Layout mLayout;
    const std::string mName;
    const int64_t mBlocks;
    // The decoding thread's alone once it runs (Open's, before).
    mutable Mp3Layout::Reader mReader;
    mutable Cache mCache;
};

}  // namespace vt
