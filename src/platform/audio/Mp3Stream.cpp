/*
 * Serves a song's samples in blocks decoded from its compressed bytes, through a small cache
 * shared by readers and one decoding thread. BlockAt answers from the cache or decodes in the
 * caller's thread. Prefetch leaves an order in mCache.wanted and wakes Work, which decodes that
 * block and those after it. The cache's mutex guards the held blocks, the tick and the order, but
 * is let go while decoding, so two threads may decode the same block and Keep settles which copy
 * stays.
 */
#include "platform/audio/Mp3Stream.h"

#include <algorithm>
#include <utility>

#include "platform/audio/Mp3PieceDecoder.h"
#include "platform/engine/Log.h"

namespace vt {

std::shared_ptr<Mp3Stream> Mp3Stream::Open(std::vector<uint8_t>&& bytes,
                                           const Mp3Decoder::Limits& limits,
                                           const std::atomic<bool>* cancel) {
    std::optional<Mp3Layout> layout = Mp3Layout::Survey(bytes, limits);
    // The first block must hold samples for the blocks to follow one another.
    if (!layout || kBlockFrames * layout->samplesPerFrame <= layout->trimmed ||
        !Mp3PieceDecoder::Check(bytes, *layout, cancel)) {
        return nullptr;
    }
    return std::shared_ptr<Mp3Stream>(new Mp3Stream(std::move(bytes), std::move(*layout)));
}

// The block count is rounded up, so a part block at the end counts. With 64 x 1152 = 73728 samples
// a block, 1105 trimmed and a length of 10000000, it is 136. mBlocks reads mLayout, so mLayout
// must stay declared before it.
Mp3Stream::Mp3Stream(std::vector<uint8_t> bytes, Mp3Layout layout)
    : PcmSource(layout.channels, layout.length),
      mBytes(std::move(bytes)),
      mLayout(std::move(layout)),
      mBlocks((mLayout.length + mLayout.trimmed + kBlockFrames * mLayout.samplesPerFrame - 1) /
              (kBlockFrames * mLayout.samplesPerFrame)) {}

Mp3Stream::~Mp3Stream() {
    {
        // Set under the lock, so that Work cannot miss it between testing its condition and going
        // to sleep. The flag also cuts short a decode under way, and the join keeps mBytes alive
        // until the thread is done.
        std::lock_guard lock(mCache.mutex);
        mCache.stopping = true;
    }
    mCache.wake.notify_all();
    if (mCache.thread.joinable())
        mCache.thread.join();
}

// Adding the trimmed samples turns a clip frame into a place in the MPEG frames. With 1105 trimmed
// and 73728 a block, frame 72622 is in block 0 and 72623 in block 1, which is where BlockStart(1)
// lies. Frames outside the song go to the first or last block.
int64_t Mp3Stream::BlockOf(int64_t frame) const {
    const int64_t block =
        (std::max<int64_t>(frame, 0) + mLayout.trimmed) / (kBlockFrames * mLayout.samplesPerFrame);
    return std::min(block, mBlocks - 1);
}

int64_t Mp3Stream::BlockStart(int64_t block) const {
    return block >= mBlocks ? mLayout.length : mLayout.FrameStart(block * kBlockFrames);
}

PcmBlock Mp3Stream::Decode(int64_t block) const {
    const int64_t from = BlockStart(block);
    const int64_t to = BlockStart(block + 1);
    auto samples = std::make_shared<std::vector<int16_t>>(static_cast<size_t>(to - from) *
                                                          static_cast<size_t>(channels()));
    // Being stopped is no failure: the block may then be incomplete, and Work drops it.
    if (!mLayout.Decode(mBytes, from, to, samples->data(), &mCache.stopping, nullptr) &&
        !mCache.stopping) {
        // It decoded whole when the stream was opened: this is the machine, not the file.
        Log::Warning("Song samples " + std::to_string(from) + " to " + std::to_string(to) +
                     " did not decode; they play as silence");
        std::fill(samples->begin(), samples->end(), int16_t{0});
    }
    return {std::move(samples), from, to - from};
}

// The pointer leads into held, so it must be copied from before the mutex is released.
const PcmBlock* Mp3Stream::Cache::Touch(int64_t index) {
    const auto found = held.find(index);
    if (found == held.end())
        return nullptr;
    found->second.used = ++tick;
    return &found->second.block;
}

PcmBlock Mp3Stream::Cache::Keep(int64_t index, PcmBlock decoded) {
    if (const PcmBlock* kept = Touch(index))
        return *kept;
    held[index] = {decoded, ++tick};
    // The block just added has the highest tick, so it is not the one let go. A reader still using
    // an erased block keeps its samples through the shared pointer.
    while (held.size() > kMostHeld) {
        const auto oldest = std::min_element(held.begin(), held.end(), [](auto& a, auto& b) {
            return a.second.used < b.second.used;
        });
        held.erase(oldest);
    }
    return decoded;
}

PcmBlock Mp3Stream::BlockAt(int64_t frame) const {
    const int64_t index = BlockOf(frame);
    {
        std::lock_guard lock(mCache.mutex);
        if (const PcmBlock* kept = mCache.Touch(index))
            return *kept;
    }
    ++mCache.waited;
    PcmBlock decoded = Decode(index);
    std::lock_guard lock(mCache.mutex);
    return mCache.Keep(index, std::move(decoded));
}

void Mp3Stream::Prefetch(int64_t frame) const {
    {
        std::lock_guard lock(mCache.mutex);
        if (mCache.stopping)
            return;
        // A newer order replaces one not yet taken up.
        mCache.wanted = BlockOf(frame);
        // The thread starts with the first reader, so a song that is never played has none.
        if (!mCache.thread.joinable())
            mCache.thread = std::thread([this] { Work(); });
    }
    mCache.wake.notify_one();
}

void Mp3Stream::Work() const {
    std::unique_lock lock(mCache.mutex);
    for (;;) {
        mCache.wake.wait(lock, [this] { return mCache.stopping || mCache.wanted; });
        if (mCache.stopping)
            return;
        // Taking the order empties wanted, so a value there later means a new order, which ends
        // the loop below between two blocks.
        const int64_t first = *std::exchange(mCache.wanted, std::nullopt);
        const int64_t last = std::min(first + kAhead, mBlocks - 1);
        // Marked first, so that decoding the later ones does not let go of the earlier.
        for (int64_t index = first; index <= last; ++index)
            mCache.Touch(index);
        for (int64_t index = first; index <= last && !mCache.wanted; ++index) {
            // Looked up again for each block, since a reader may have kept it while the lock was
            // off.
            if (mCache.held.contains(index))
                continue;
            lock.unlock();
            PcmBlock decoded = Decode(index);
            lock.lock();
            if (mCache.stopping)
                return;
            mCache.Keep(index, std::move(decoded));
        }
    }
}

size_t Mp3Stream::heldBlocks() const {
    std::lock_guard lock(mCache.mutex);
    return mCache.held.size();
}

// Looks without Touch, so asking does not make a block count as recently used.
bool Mp3Stream::Holds(int64_t frame) const {
    std::lock_guard lock(mCache.mutex);
    return mCache.held.contains(BlockOf(frame));
}

}  // namespace vt
