/*
 * Plays a long song from its compressed bytes by cutting it into blocks and keeping a small cache
 * of decoded ones. Readers post their positions through Prefetch, or wait in AwaitBlock; the
 * thread in Work picks a block with NextToDecode, decodes it with the lock released, stores it
 * with Keep and wakes the waiters. BlockAt only looks into the cache. The state they share is in
 * mCache under its mutex: Touch, Needed, Keep, NextToDecode and StartThread expect the caller to
 * hold it, while Decode takes it itself and must be called without it.
 */
#include "platform/audio/Mp3Stream.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/engine/Log.h"

namespace vt {

std::shared_ptr<Mp3Stream> Mp3Stream::Open(std::vector<uint8_t>&& bytes,
                                           const Mp3Decoder::Limits& limits,
                                           const std::string& name,
                                           const std::atomic<bool>* cancel) {
    std::optional<Mp3Layout> layout = Mp3Layout::Survey(bytes, limits);
    // The first block must hold samples for the blocks to follow one another.
    if (!layout || kBlockFrames * layout->samplesPerFrame <= layout->trimmed)
        return nullptr;
    std::shared_ptr<Mp3Stream> stream(new Mp3Stream(std::move(bytes), std::move(*layout), name));
    // A song that does not begin is refused before it plays, whatever the rest holds.
    bool ok = false;
    // No other thread exists yet, so mReader can be used from here.
    PcmBlock first = stream->Decode(0, cancel, ok);
    if (!ok) {
        // Hands the song back, so that the caller still has its bytes after a refusal.
        bytes = std::move(stream->mBytes);
        return nullptr;
    }
    std::lock_guard lock(stream->mCache.mutex);
    stream->Keep(0, std::move(first));
    return stream;
}

// mReader is built from the members mLayout and mBytes, so both must stay declared before it. The
// division rounds up: with blocks of 1000 samples, 100 trimmed and a length of 2000, 3099 / 1000
// gives 3 blocks.
Mp3Stream::Mp3Stream(std::vector<uint8_t> bytes, Mp3Layout layout, std::string name)
    : PcmSource(layout.channels, layout.length),
      mBytes(std::move(bytes)),
      mLayout(std::move(layout)),
      mName(std::move(name)),
      mBlocks((mLayout.length + mLayout.trimmed + kBlockFrames * mLayout.samplesPerFrame - 1) /
              (kBlockFrames * mLayout.samplesPerFrame)),
      mReader(mLayout, mBytes) {}

Mp3Stream::~Mp3Stream() {
    {
        // Set under the lock, or a thread that has just tested its condition and not yet slept
        // would miss the wake-up. It also cancels a decode under way.
        std::lock_guard lock(mCache.mutex);
        mCache.stopping = true;
    }
    mCache.wake.notify_all();
    mCache.made.notify_all();
    if (mCache.thread.joinable())
        mCache.thread.join();
}

// Trimmed samples take up the start of block 0, which is shorter by that much: with blocks of 1000
// and 100 trimmed, frame 899 is in block 0 and frame 900 in block 1. Frames outside the song fall
// to the first or last block.
int64_t Mp3Stream::BlockOf(int64_t frame) const {
    const int64_t block =
        (std::max<int64_t>(frame, 0) + mLayout.trimmed) / (kBlockFrames * mLayout.samplesPerFrame);
    return std::min(block, mBlocks - 1);
}

// Giving the length past the end lets Place size the last, usually shorter, block like the others.
int64_t Mp3Stream::BlockStart(int64_t block) const {
    return block >= mBlocks ? mLayout.length : mLayout.FrameStart(block * kBlockFrames);
}

PcmBlock Mp3Stream::Place(int64_t block) const {
    return {nullptr, BlockStart(block), BlockStart(block + 1) - BlockStart(block)};
}

PcmBlock Mp3Stream::Decode(int64_t block, const std::atomic<bool>* cancel, bool& ok) const {
    PcmBlock place = Place(block);
    auto samples = std::make_shared<std::vector<int16_t>>(static_cast<size_t>(place.frames) *
                                                          static_cast<size_t>(channels()));
    bool known = false;
    {
        std::lock_guard lock(mCache.mutex);
        known = mCache.damaged.contains(block);
        mCache.decoded += known ? 0 : 1;
    }
    // A block found damaged once stays silence: it is not decoded, nor logged, again.
    ok = !known && mReader.Decode(place.first, place.first + place.frames, samples->data(), cancel);
    if (!ok) {
        // Clears whatever a failed decode left in the buffer.
        std::fill(samples->begin(), samples->end(), int16_t{0});
        // A cancelled decode says nothing about the block, so it is not marked damaged.
        if (!known && !(cancel && cancel->load())) {
            Log::Warning("Mp3 stream " + mName + ": samples " + std::to_string(place.first) +
                         " to " + std::to_string(place.first + place.frames) +
                         " do not decode; they play as silence");
            std::lock_guard lock(mCache.mutex);
            mCache.damaged.insert(block);
        }
    }
    place.samples = std::move(samples);
    return place;
}

// The pointer leads into the map, so callers copy the block before they let go of the lock; the
// copy shares the samples.
const PcmBlock* Mp3Stream::Cache::Touch(int64_t index) {
    const auto found = held.find(index);
    if (found == held.end())
        return nullptr;
    found->second.used = ++tick;
    return &found->second.block;
}

bool Mp3Stream::Needed(int64_t index) const {
    if (mCache.awaited.contains(index))
        return true;
    for (const auto& [reader, frame] : mCache.readers) {
        const int64_t first = BlockOf(frame);
        // Both ends count: a reader in block 5 needs blocks 5, 6 and 7.
        if (index >= first && index <= first + kAhead)
            return true;
    }
    return false;
}

bool Mp3Stream::Keep(int64_t index, PcmBlock block) const {
    mCache.held[index] = {std::move(block), ++mCache.tick};
    // Forgetting the miss lets the same block count again if it is dropped and later missed once
    // more.
    const bool missed = mCache.missed.erase(index) > 0;
    // Only a block nobody else holds goes, so its memory is freed here, never on the audio thread.
    while (mCache.held.size() > kMostHeld) {
        auto oldest = mCache.held.end();
        for (auto it = mCache.held.begin(); it != mCache.held.end(); ++it) {
            // A use count of 1 cannot rise here, since copies are taken from the map only under
            // this lock.
            if (it->first == index || it->second.block.samples.use_count() > 1 || Needed(it->first))
                continue;
            if (oldest == mCache.held.end() || it->second.used < oldest->second.used)
                oldest = it;
        }
        // With every other block in use or needed, the cache grows past kMostHeld rather than drop
        // one.
        if (oldest == mCache.held.end())
            break;
        mCache.held.erase(oldest);
    }
    return missed;
}

std::optional<int64_t> Mp3Stream::NextToDecode() const {
    for (const auto& [index, waiting] : mCache.awaited) {
        if (!mCache.held.contains(index))
            return index;
    }
    // The block whose first frame a reader will reach soonest.
    std::optional<int64_t> next;
    int64_t soonest = std::numeric_limits<int64_t>::max();
    for (const auto& [reader, frame] : mCache.readers) {
        const int64_t first = BlockOf(frame);
        for (int64_t index = first; index <= std::min(first + kAhead, mBlocks - 1); ++index) {
            if (mCache.held.contains(index))
                continue;
            // The distance is zero or negative for the block a reader is already in. A reader 400
            // frames into a missing block gives -400 and goes before one whose missing block
            // starts 300 frames ahead.
            if (BlockStart(index) - frame < soonest) {
                soonest = BlockStart(index) - frame;
                next = index;
            }
            // The reader's later blocks are farther off, so its first missing one is enough.
            break;
        }
    }
    return next;
}

void Mp3Stream::StartThread() const {
    // The thread starts with the first reader, so a song that is never played has none. It
    // runs at the priority of the thread that starts it, the game's.
    if (!mCache.thread.joinable() && !mCache.stopping)
        mCache.thread = std::thread([this] { Work(); });
}

PcmBlock Mp3Stream::BlockAt(int64_t frame) const {
    const int64_t index = BlockOf(frame);
    std::lock_guard lock(mCache.mutex);
    if (const PcmBlock* kept = mCache.Touch(index))
        return *kept;
    // Counts a block once however often it is asked for before it is made. Nothing is queued here:
    // a block gets decoded only through Prefetch or AwaitBlock.
    if (mCache.missed.insert(index).second)
        ++mCache.misses;
    return Place(index);
}

PcmBlock Mp3Stream::AwaitBlock(int64_t frame) const {
    const int64_t index = BlockOf(frame);
    std::unique_lock lock(mCache.mutex);
    if (const PcmBlock* kept = mCache.Touch(index))
        return *kept;
    // The count keeps Needed true for this block, so it cannot be dropped between being made and
    // this reader waking, even with several readers waiting.
    ++mCache.awaited[index];
    StartThread();
    mCache.wake.notify_one();
    mCache.made.wait(lock, [&] { return mCache.stopping || mCache.held.contains(index); });
    if (--mCache.awaited[index] == 0)
        mCache.awaited.erase(index);
    if (const PcmBlock* kept = mCache.Touch(index))
        return *kept;
    // Reached only when the stream is stopping; the block has no samples.
    return Place(index);
}

int Mp3Stream::NewReader() const {
    std::lock_guard lock(mCache.mutex);
    return ++mCache.lastReader;
}

void Mp3Stream::Prefetch(int reader, int64_t frame) const {
    {
        std::lock_guard lock(mCache.mutex);
        if (mCache.stopping)
            return;
        // Replaces the reader's earlier position, which frees the blocks behind it to be dropped
        // by a later Keep.
        mCache.readers[reader] = std::clamp<int64_t>(frame, 0, frames() - 1);
        StartThread();
    }
    mCache.wake.notify_one();
}

void Mp3Stream::EndReader(int reader) const {
    std::lock_guard lock(mCache.mutex);
    mCache.readers.erase(reader);
}

void Mp3Stream::Work() const {
    std::unique_lock lock(mCache.mutex);
    for (;;) {
        std::optional<int64_t> next;
        mCache.wake.wait(lock, [&] {
            // The condition also stores its choice, so next matches the cache as it was when the
            // wait ended.
            next = NextToDecode();
            return mCache.stopping || next;
        });
        if (mCache.stopping)
            return;
        lock.unlock();
        bool ok = false;
        PcmBlock decoded = Decode(*next, &mCache.stopping, ok);
        lock.lock();
        // The decode may have been cut short, so its block is thrown away.
        if (mCache.stopping)
            return;
        const int64_t first = decoded.first;
        // A damaged block is kept too, as silence; otherwise NextToDecode would choose it again
        // without end.
        const bool missed = Keep(*next, std::move(decoded));
        mCache.made.notify_all();
        if (missed) {
            // Logged with the lock let go: the audio thread may be waiting for it.
            lock.unlock();
            Log::Warning("Mp3 stream " + mName + ": samples " + std::to_string(first) +
                         " on were not decoded in time; a voice played silence there");
            lock.lock();
        }
    }
}

size_t Mp3Stream::heldBlocks() const {
    std::lock_guard lock(mCache.mutex);
    return mCache.held.size();
}

// Leaves the block's age and the miss count alone, unlike BlockAt.
bool Mp3Stream::Holds(int64_t frame) const {
    std::lock_guard lock(mCache.mutex);
    return mCache.held.contains(BlockOf(frame));
}

int64_t Mp3Stream::missedBlocks() const {
    std::lock_guard lock(mCache.mutex);
    return mCache.misses;
}

// Counts attempts, so a block decoded again after being dropped adds one more, and a failed decode
// counts as well.
int64_t Mp3Stream::decodedBlocks() const {
    std::lock_guard lock(mCache.mutex);
    return mCache.decoded;
}

int64_t Mp3Stream::damagedBlocks() const {
    std::lock_guard lock(mCache.mutex);
    return static_cast<int64_t>(mCache.damaged.size());
}

}  // namespace vt
