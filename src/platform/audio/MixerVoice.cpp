/*
 * Adds one source's samples to the mixer's float stereo sum and moves its playback position on.
 * Start, Pause, UnPause and Stop set the state that Mix reads for each block; Mix then adds
 * samples directly or interpolates, and both ways fetch them through Samples. The position is an
 * integer in parts of a frame, unit to the frame with unit the output rate, so steps of rate add
 * up without rounding. Once the voice is in the mixer, its calls need the mixer's lock.
 */
#include "platform/audio/MixerVoice.h"

#include <algorithm>
#include <utility>

namespace vt {
namespace {

// The loops below go in blocks of eight, which the compiler turns into vector code.
void AddStereo(float* dst, const int16_t* src, int count, float gain) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int j = 0; j < 8; ++j)
            dst[i + j] += gain * static_cast<float>(src[i + j]);
    }
    for (; i < count; ++i)
        dst[i] += gain * static_cast<float>(src[i]);
}

void AddMono(float* dst, const int16_t* src, int count, float gain) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int j = 0; j < 8; ++j) {
            const float s = gain * static_cast<float>(src[i + j]);
            dst[2 * (i + j)] += s;
            dst[2 * (i + j) + 1] += s;
        }
    }
    for (; i < count; ++i) {
        const float s = gain * static_cast<float>(src[i]);
        dst[2 * i] += s;
        dst[2 * i + 1] += s;
    }
}

}  // namespace

MixerVoice::~MixerVoice() {
    LeaveSamples();
}

void MixerVoice::Reach(int64_t frame) {
    data->Prefetch(mReader, frame);
}

// Must run while data still points to the samples the reader was opened on, so Start and Stop call
// it before they replace data. Dropping the blocks keeps a frame number from being answered with
// the old clip's samples.
void MixerVoice::LeaveSamples() {
    if (data)
        data->EndReader(mReader);
    mReader = 0;
    mBlock = mSpare = mMissed = {};
    mMissing = false;
}

MixerVoice::SamplesPtr MixerVoice::Start(SamplesPtr samples, int clipRate, int64_t start,
                                         int outputRate) {
    if (samples != data) {
        LeaveSamples();
        mReader = samples ? samples->NewReader() : 0;
    }
    SamplesPtr old = std::exchange(data, std::move(samples));
    SetUnit(outputRate);
    channels = data ? data->channels() : 1;
    rate = clipRate;
    frames = data ? data->frames() : 0;
    if (frame() >= frames)
        position = 0;
    if (data)
        Reach(frame());
    startFrame = start;
    pausedDelay = 0;
    state = frames > 0 ? State::Playing : State::Stopped;
    return old;
}

void MixerVoice::Pause(int64_t now) {
    if (state != State::Playing)
        return;
    // With the start at 23050 and the count at 13050, 10000 frames are left; a voice already
    // sounding has 0. UnPause counts them again from its own now, as the count runs on during the
    // pause.
    pausedDelay = std::max<int64_t>(0, startFrame - now);
    state = State::Paused;
}

void MixerVoice::UnPause(int64_t now) {
    if (state != State::Paused)
        return;
    startFrame = now + pausedDelay;
    pausedDelay = 0;
    state = State::Playing;
}

MixerVoice::SamplesPtr MixerVoice::Stop() {
    state = State::Stopped;
    position = 0;
    pausedDelay = 0;
    frames = 0;
    LeaveSamples();
    return std::exchange(data, nullptr);
}

void MixerVoice::SetFrame(int64_t frame) {
    frame = std::max<int64_t>(0, frame);
    if (frames > 0)
        frame = std::min(frame, frames - 1);
    position = frame * unit;
    if (data)
        Reach(frame);
}

// Returns the samples from frame on and sets until to the first frame they do not cover; null
// means silence up to there. In each case until lies past frame, which keeps MixDirect moving.
const int16_t* MixerVoice::Samples(int64_t frame, int64_t& until) {
    if (!mBlock.Holds(frame)) {
        if (mMissing && frame >= mMissed.first && frame < mMissed.first + mMissed.frames) {
            until = mMissed.first + mMissed.frames;
            return nullptr;
        }
        // Two blocks are kept because interpolation across a border asks for the last frame of one
        // and the first of the next in turn; the swap answers both without a new lookup.
        std::swap(mBlock, mSpare);
        if (!mBlock.Holds(frame)) {
            PcmBlock block = mMayWait ? data->AwaitBlock(frame) : data->BlockAt(frame);
            if (!block.samples) {
                // Silence up to the missing block's end, unless it comes by the next output.
                const bool placed = frame >= block.first && frame < block.first + block.frames;
                mMissed = placed ? PcmBlock{nullptr, block.first, block.frames}
                                 : PcmBlock{nullptr, frame, 1};
                mMissing = true;
                Reach(frame);
                until = mMissed.first + mMissed.frames;
                return nullptr;
            }
            mBlock = std::move(block);
            // Entering a block: the next ones should be on their way, and a loop's start when
            // this is the last.
            Reach(loop && mBlock.first + mBlock.frames >= frames ? 0 : frame);
        }
    }
    until = mBlock.first + mBlock.frames;
    return mBlock.samples->data() + (frame - mBlock.first) * channels;
}

void MixerVoice::SetUnit(int outputRate) {
    if (outputRate == unit)
        return;
    // Dividing first drops the fraction of a frame: 441050 at unit 44100 is frame 10, which
    // becomes 480000 at 48000.
    position = position / unit * outputRate;
    unit = outputRate;
}

void MixerVoice::Mix(float* out, int count, int64_t blockStart, int outputRate, float busGain,
                     bool mayWait) {
    if (state != State::Playing || !data)
        return;
    mMayWait = mayWait;
    mMissing = false;
    // A start at frame 23050 in a block of 1024 from 22528 gives 522: that many frames are left
    // untouched and 502 remain to mix.
    const int64_t begin = std::max<int64_t>(0, startFrame - blockStart);
    if (begin >= count)
        return;
    out += begin * 2;
    count -= static_cast<int>(begin);
    SetUnit(outputRate);
    if (rate == unit && position % unit == 0) {
        MixDirect(out, count, volume * busGain);
    } else {
        MixResampled(out, count, volume * busGain);
    }
}

bool MixerVoice::Wrap() {
    if (loop) {
        position -= frames * unit;
        return true;
    }
    state = State::Stopped;
    position = 0;
    return false;
}

int MixerVoice::MixDirect(float* out, int count, float gain) {
    int done = 0;
    while (done < count) {
        if (frame() >= frames && !Wrap())
            return done;
        const int64_t at = frame();
        int64_t until = 0;
        const int16_t* pcm = Samples(at, until);
        const int run = static_cast<int>(std::min<int64_t>(count - done, until - at));
        if (pcm && channels == 1) {
            AddMono(out + done * 2, pcm, run, gain);
        } else if (pcm) {
            AddStereo(out + done * 2, pcm, run * 2, gain);
        }
        done += run;
        // Moves on through missing samples too, so a late block leaves a gap and does not shift
        // the clip against the clock.
        position += run * unit;
    }
    return done;
}

// Linear interpolation between neighbouring frames. The frame and the fraction are kept apart in
// the loop, which then needs no division.
int MixerVoice::MixResampled(float* out, int count, float gain) {
    const float perUnit = 1.0f / static_cast<float>(unit);
    int64_t at = position / unit;
    int64_t fraction = position % unit;
    int i = 0;
    for (; i < count; ++i) {
        if (at >= frames) {
            if (!loop)
                break;
            at -= frames;
        }
        // After the last frame a loop blends into frame 0, and a clip that ends holds its last
        // frame.
        const int64_t next = at + 1 < frames ? at + 1 : (loop ? 0 : at);
        const float t = static_cast<float>(fraction) * perUnit;
        const int right = channels - 1;
        int64_t until = 0;
        const int16_t* here = Samples(at, until);
        // When next lies in another block, the second call moves the block behind here to mSpare,
        // so here stays valid. A next that wrapped to 0 lies before at and is looked up afresh.
        const int16_t* there = here && next < until && next >= at ? here + (next - at) * channels
                                                                  : Samples(next, until);
        // A block not ready yet is silence.
        const float left0 = here ? here[0] : 0.0f;
        const float right0 = here ? here[right] : 0.0f;
        const float left1 = there ? there[0] : 0.0f;
        const float right1 = there ? there[right] : 0.0f;
        out[2 * i] += gain * (left0 + (left1 - left0) * t);
        out[2 * i + 1] += gain * (right0 + (right1 - right0) * t);
        // A 44100 Hz clip at unit 48000 goes from fraction 0 to 44100, then to 88200, which is one
        // frame and 40200.
        fraction += rate;
        while (fraction >= unit) {
            fraction -= unit;
            ++at;
        }
    }
    position = at * unit + fraction;
    // Only the end of a clip without loop breaks off early, and Wrap then stops the voice.
    if (i < count)
        Wrap();
    return i;
}

}  // namespace vt
