/*
 * Streams 16-bit samples into a WAV file whose header is written twice: Open puts down one with a
 * data size of zero, and Close rewrites it with the byte count gathered by Write. Without an open
 * file, Write drops its samples.
 */
#include "platform/audio/WavWriter.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/engine/Log.h"

namespace vt {
namespace {

// The 32-bit RIFF size counts the data and the 36 header bytes after that field, so the data must
// leave room for them.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

void Put16(uint8_t*& at, uint32_t value) {
    *at++ = static_cast<uint8_t>(value);
    *at++ = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t*& at, uint32_t value) {
    Put16(at, value & 0xFFFF);
    Put16(at, value >> 16);
}

void PutTag(uint8_t*& at, const char* tag) {
    std::memcpy(at, tag, 4);
    at += 4;
}

}  // namespace

bool WavWriter::Open(const std::string& path, int rate, int channels) {
    // Finishes the header of a file still open before its state is replaced.
    Close();
    mFile = std::fopen(path.c_str(), "wb");
    if (!mFile) {
        Log::Warning("Cannot write audio to " + path + ": " + std::strerror(errno));
        return false;
    }
    mPath = path;
    mRate = rate;
    mChannels = channels;
    mDataBytes = 0;
    mFull = false;
    WriteHeader();
    return true;
}

void WavWriter::Write(std::span<const int16_t> samples) {
    if (!mFile || mFull)
        return;
    uint64_t bytes = samples.size() * sizeof(int16_t);
    if (mDataBytes + bytes > kMaxDataBytes) {
        // Rounded down to whole frames: with 10 bytes left in stereo, 8 are written.
        bytes = (kMaxDataBytes - mDataBytes) / (sizeof(int16_t) * mChannels) * sizeof(int16_t) *
                mChannels;
        mFull = true;
        Log::Warning("Audio file " + mPath +
                     " reached the WAV size limit; the rest is not written");
    }
    // WAV samples are little-endian, as is every machine the game runs on.
    mDataBytes += std::fwrite(samples.data(), 1, bytes, mFile);
}

void WavWriter::Close() {
    if (!mFile)
        return;
    WriteHeader();
    std::fclose(mFile);
    mFile = nullptr;
}

void WavWriter::WriteHeader() {
    std::array<uint8_t, 44> header{};
    uint8_t* at = header.data();
    const uint32_t data = static_cast<uint32_t>(mDataBytes);
    PutTag(at, "RIFF");
    Put32(at, 36 + data);
    PutTag(at, "WAVE");
    PutTag(at, "fmt ");
    Put32(at, 16);
    Put16(at, 1);  // PCM
    Put16(at, static_cast<uint32_t>(mChannels));
    Put32(at, static_cast<uint32_t>(mRate));
    // Bytes per second: 44100 Hz stereo gives 176400.
    Put32(at, static_cast<uint32_t>(mRate * mChannels * 2));
    Put16(at, static_cast<uint32_t>(mChannels * 2));
    Put16(at, 16);
    PutTag(at, "data");
    Put32(at, data);
    // In Open the file is empty, so end is 0 and the samples follow the header. In Close the
    // position goes back to the end.
    const long end = std::ftell(mFile);
    std::fseek(mFile, 0, SEEK_SET);
    std::fwrite(header.data(), 1, header.size(), mFile);
    if (end > 0)
        std::fseek(mFile, end, SEEK_SET);
}

}  // namespace vt
